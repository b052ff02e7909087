// The tool screen: the hero's tools in a grid of 3 x 5 cells over a full-screen background, where
// the player picks a tool up, puts it down, uses one tool on another and opens the options.
#pragma once

#include <cstdint>

constexpr int kToolColumns = 3, kToolRows = 5;
constexpr int kToolCellWidth = 48, kToolCellHeight = 52;
constexpr int kToolGridX = 110, kToolGridY = 200;  // the centre of the top-left cell
// The last top row: 66 / 3 - 6. Row 21 (slots 63 to 65) is never shown, as the grid has always
// scrolled; kept so.
constexpr int kLastFirstRow = 16;
constexpr int kBackFirstRow = 22;  // the back part's first row, shown without scrolling
constexpr int kSlideStepPixels = 7, kSlideStepMs = 10;

struct ToolCell {
  bool inside = false;
  int column = 0, row = 0;
};
// The cell under a screen point.
ToolCell ToolCellAt(int x, int y);

// The grid's scroll keys and arrows.
enum class ToolScroll { kDown, kUp, kPageDown, kPageUp, kEnd, kHome };
// The top row after a scroll from firstRow, within 0 .. 16.
int32_t ScrolledFirstRow(int32_t firstRow, ToolScroll scroll);
// The offsets of a one-row slide, one per 10 ms: 7, 14, ... 49, then 52.
int SlideSteps();
int SlideOffset(int step);

// The request of step 29: the middle button, the right button while a tool is held, or a click on
// the hero; it stays pending until the screen opens.
extern uint8_t toolScreenPending;
// Step 29: F1 opens the screen at once, a request once it may open.
void StepToolScreen();
// Whether the screen may open now.
bool ToolScreenMayOpen();
// Runs the screen until it closes.
void RunToolScreen();
// Whether the screen is open (for tests and the runner's logs).
bool ToolScreenOpen();
