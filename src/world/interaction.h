// Interaction with the cursor: the cursor's picture for each mode and hover state, its
// animations, the selector's icon sets, and the cursor painter run after each present.
#pragma once

#include <cstdint>

#include "formats/picture.h"
#include "world/tools.h"

constexpr int kSelectorPictures = 5;
constexpr int kPointerCursors = 3;

// The runs of numbered cursor pictures, in the order they are loaded and stored.
enum CursorRun {
  kTiltRun,      // WSK00..WSK08: the pointer, tilted
  kHitRun,       // FIS00..FIS09
  kTakeRun,      // HAN01..HAN10
  kLensRun,      // LUPA01..LUPA09: the lens's rim and handle
  kSightRun,     // BLIR00..BLIR04: the shooting sight
  kLensMaskRun,  // MASKA01..MASKA09: where the lens shows the scene
  kSpareRun,     // M00..M04: loaded, not shown
  kDownRun,      // STDN0001..: the exit arrows and the screen edges, 15 frames each
  kUpRun,
  kLeftRun,
  kRightRun,
  kToInRun,
  kToOutRun,
  kScrollLeftRun,
  kScrollRightRun,
  kCursorRuns
};
struct CursorRunName {
  const char* prefix;
  int first, last, digits;
};
extern const CursorRunName kCursorRunNames[kCursorRuns];
constexpr int kCursorAnimationPictures = 186;

// The pointer's tilt: every seventh call of the present hook, one frame towards the mouse's
// movement since the last check (right up to 8, left down to 0), at rest one back towards 4.
struct PointerTilt {
  int frame = 4;
  int lastX = 0;
  int calls = 0;
};
void TiltPointer(PointerTilt& tilt, int mouseX);

struct CursorState {
  Picture16Ptr pointers[kPointerCursors];             // WSK, WSK_PLUS, WSK_MIN
  Picture16Ptr selectorPictures[kSelectorPictures];   // the selector and its four highlights
  Picture16Ptr animations[kCursorAnimationPictures];  // the runs of CursorRun, one after another
  uint8_t withGun = 0;
  uint8_t hidden = 0;    // the player has no control: no cursor
  uint8_t active = 0;    // a reaction waits under the hot spot (the painter's hover feedback)
  float growth = 1.0f;   // the mode-change animation's size, 1 when none runs
  float growthStep = 0;  // per game frame: negative while the old picture shrinks
  PointerTilt tilt;
  int shownMode = 0;                        // the mode whose picture the painter drew last
  const Picture16* shownPicture = nullptr;  // that picture, before any lens or scaling
  uint32_t lastFrame = 0;                   // the game frame of the last animation step
  uint32_t frames = 0;                      // game frames painted: the looping runs' clock
  Picture16Ptr work[2];                     // the lens and the scaled pictures, used in turn
  Picture16Ptr shrinkCopy;                  // the old mode's picture while it shrinks
  const Picture16* shrinkSource = nullptr;
  int workTurn = 0;
};
extern CursorState cursor;

// The picture of a run's n-th frame (from 0), nullptr when the game lacks it.
const Picture16* CursorRunPicture(CursorRun run, int n);
// The picture a mode shows, active or not, at the given frame of the looping runs.
const Picture16* CursorPictureFor(int mode, bool active, uint32_t frame);

// Makes the cursor show the picture of a cursor mode.
void SetCursorPicture(int mode);
// Loads the selector's picture set with or without the gun and sets the variable GUN.
void SelectCursorIconSet(bool withGun);
// Runs after every present while a game runs: puts the cursor sprite on the mouse, steps the
// mode-change animation and sets the hover feedback.
void CursorPainter();
// The new cursor picture grows from `start` of its size by 0.1 per frame (TAKE).
void StartCursorGrowth(float start);
// The look cursor's lens: what lies under the cursor's place copied into a picture of the
// lens's size, cut by the mask, with the lens laid over it keyed.
void BuildLens(const Picture16* lens, const Picture16* mask, int mouseX, int mouseY,
               Picture16* into);
// A copy of the picture at `size` of its own (nearest pixel, at least 1 x 1).
void ScalePictureInto(const Picture16* picture, float size, Picture16* into);
