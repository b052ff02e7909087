// Films: selecting a scene or global film, loading a global film, the framed and the composed
// modal players, and the oval window's data.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/picture.h"

// The oval window of the composed player comes in seven widths; each has a clearing table (for
// each row of the upper half, the pixels cleared at both ends) and, from the second size on, a
// border mask whose colours' blue part is the blend level.
constexpr int kOvalSizes = 7, kOvalRows = 80, kOvalBorders = 6;
constexpr int kOvalWidths[kOvalSizes] = {220, 240, 260, 280, 300, 310, 316};
constexpr uint16_t kOvalBorderColour = 0x39E7;  // white and black mixed one to three

struct OvalWindows {
  uint16_t clearing[kOvalSizes][kOvalRows] = {};
  Picture8Ptr borders[kOvalBorders];  // size s > 0 takes borders[s - 1]; size 0 has none
};
extern OvalWindows ovalWindows;

// The oval size of a frame width, or -1 when it is none of the seven.
int OvalSizeOf(int width);
// Whether pixel (x, y) of a w x h oval film lies in a corner that the oval clears.
bool OvalCleared(int size, int w, int h, int x, int y);

// The film being played: the frame names first .. end - 1 of scene.frameNames.
struct CurrentFilm {
  int slot = -1;
  int first = 0, end = 0;
  int delay = 0;
  bool positioned = false;
};
extern CurrentFilm currentFilm;

// Makes the named scene film, or with `global` the global slot, current. A scene film that is
// not there ends the program.
void SelectFilm(const char* name, bool global);
// Reads the named film of "GLOBAL.FCM" (global archive) into the global slot and selects it; 0
// when the file is missing, broken or lacks the film, and the slot is then left as it was.
int LoadGlobalFilm(const char* name);

// The modal players: they return when the film has ended. Styles of the composed player: 0
// plain, 1 mirrored, 2 oval window, 3 oval window mirrored.
void PlayFramedFilm(const char* name, int centreX, int centreY, bool mirrored);
void PlayComposedFilm(const char* name, int centreX, int centreY, int style, bool global);

// What the players did, for tests and the benchmark: members read and the last box.
struct FilmStats {
  uint32_t memberReads = 0;
  int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
};
extern FilmStats filmStats;

// The nonzero runs of a border mask, row by row: found once per film, so that each frame
// blends only the ring's own pixels.
struct MaskRun {
  int16_t y, x0, x1;  // pixels x0 .. x1 - 1 of row y
};
std::vector<MaskRun> MaskRunsOf(const Picture8* mask);

// One frame of a composed film, as the player composes it: the frame's rectangle (at (x, y) in
// the film, cut to it) filled from the base, the frame drawn keyed over it (mirrored when
// asked), the oval's corners cleared, the result laid keyed into the box picture, the border
// mask's ring blended again where the frame covered it, and the rectangle put on the screen.
// With no frame, the base itself. Exposed for the benchmark.
struct ComposedFrame {
  const Picture16* base = nullptr;  // the film's first picture, drawn as the film shows it
  Picture16* framePicture = nullptr;
  Picture16* shown = nullptr;  // the box as it stands on the screen
  const Picture8* border = nullptr;
  const std::vector<MaskRun>* ring = nullptr;  // the border's runs, in box coordinates
  int oval = -1;                               // the oval size, -1 for none
  int filmX = 0, filmY = 0;                    // the film's place in the box
  int boxX = 0, boxY = 0;                      // the box's place on the screen
  bool mirrored = false;
};
void ComposeFilmFrame(const ComposedFrame& c, const Picture8* frame, int x, int y);
