// Talk texts and the answer menu: the spoken line as a word-wrapped, shadowed block laid over the
// scene as one sprite, beside a face or above a point; and the group's answers as one-line
// sprites at the bottom left, picked like push buttons.
#pragma once

#include <cstdint>

#include "formats/picture.h"

constexpr int kTalkTextDepth = 990, kAnswerMenuDepth = 1600;
constexpr int kMaxTalkLines = 5, kMaxTalkLineChars = 79;
constexpr int kTalkRowHeight = 25, kTalkLineStep = 24;
constexpr int kMaxMenuLines = 8, kNoHighlight = 100;
constexpr int kMostTalkWidth = 640;  // widths from the data are clamped to 1..640

// A text broken into at most five lines of at most 79 characters.
struct TalkLines {
  char lines[kMaxTalkLines][kMaxTalkLineChars + 1] = {};
  int count = 1;
};
// The one line breaker: the talk texts draw with it and the demo generator sizes its lines by
// it. Words are broken at blanks; a line takes a word while the large font's width of the line
// with the word (and its blank) stays below `width`.
TalkLines BreakTalkLines(const char* text, int width);
// The whole text stands in the box's lines: no word was dropped.
bool FitsTalkLines(const char* text, int width);

struct TalkText {
  Picture16Ptr picture;  // width x 25 rows per line; none while no talk text is shown
  Picture16Ptr scratch;  // what lies below the box, for the shadow
  int16_t sprite = -1;
  bool shown = false;  // the talk-shown flag
  int16_t x = 0, y = 0;
};
extern TalkText talkText;

struct AnswerMenuLine {
  int16_t sprite = -1;
  int16_t x = 0, y = 0;  // back-buffer coordinates
  int16_t index = 0;     // within its answer group
  Picture16Ptr picture;  // 25 rows, as wide as the text plus 4, rounded up to even
  char text[kMaxTalkLineChars + 1] = {};
};
struct AnswerMenu {
  AnswerMenuLine lines[kMaxMenuLines];
  int count = 0;
  int highlighted = kNoHighlight;
};
extern AnswerMenu answerMenu;

// The fill colour of a talk beside the face of a slot (below 2, also -1: the hero's white).
uint16_t TalkColour(int faceSlot);
// The scene's text colours, numbered 1 to 6 ("[kolor_liter]").
uint16_t SceneTextColour(int number);

// The box at (x, y) on the screen with the given width, in outline and fill colours.
void DrawTalkBox(int x, int y, int width, uint16_t outline, uint16_t fill, const char* text);
// Lowers the music for the talk, then (with the dialogue texts on) shows the text at the screen
// edge beside a face, in that face's talk colour. x is the centre, back-buffer coordinates.
void ShowFaceTalkText(int cx, int y, int width, const char* text);
// With the dialogue texts on, shows the text centred above (cx, bottom).
void ShowTalkTextAbove(int cx, int bottom, int width, const char* text);
void HideTalkText();

// x, y: screen coordinates of the first line. Lists the group's lines that are not hidden,
// narrowest first.
void OpenAnswerMenu(int x, int y, int first, int count, uint16_t outline, uint16_t fill);
// The chosen line's index within its group, or -1 while nothing is chosen.
int PollAnswerMenu(uint16_t normalOutline, uint16_t normalFill, uint16_t highOutline,
                   uint16_t highFill);
// Deletes the menu's sprites and pictures (a choice, a scene's end).
void CloseAnswerMenu();
bool AnswerMenuShown();

// Hands the dialogue layer these operations.
void InstallTalkTextHooks();
