// The tooltip panel: one line of text in the small font, faded in over the scene and out again
// (the tool screen's tool texts and the quick save's notice).
#pragma once

#include <cstdint>

#include "formats/picture.h"

constexpr int kTooltipDepth = 1600, kTooltipRows = 15, kTooltipLevels = 32;
constexpr int kTooltipMostWidth = 640;
enum TooltipPhase : uint8_t { kTooltipNone = 0, kTooltipFadingIn = 1, kTooltipShown = 2 };

struct TooltipPanel {
  Picture16Ptr text, panel;  // both width x 15
  int16_t sprite = -1;
  int y = 75, screenX = 0, x = 0;  // x in the back buffer: the screen x plus the scroll position
  int level = 0;                   // 0 .. 32 when drawn
  uint8_t state = kTooltipNone;
  int slot = -1;  // the tool slot it was opened for, -1 for none
};
extern TooltipPanel tooltip;

// Opens the panel for the text at y, centred on the visible screen (scrollX, the view's left
// edge), at level 1 and fading in. A text wider than the screen is cut at its edge. When no
// sprite can be made the panel stays out.
void ShowTooltipPanel(int y, const char* text, int scrollX);
// One step of the fade-in (+2); past 32 the panel counts as fully shown and is not redrawn.
void TooltipFadeInStep();
// One step of the fade-out (-1); at 0 the panel goes.
void TooltipFadeOutStep();
// Fades a shown panel out completely, calling `wait` between the levels.
void FadeTooltipOut(void (*wait)());
// The width of a panel for the text: the small font's, rounded up to even, at most 640.
int TooltipWidth(const char* text);
