// Interaction with the cursor: the cursor's picture for each mode, the selector's icon sets, and
// the cursor painter run after each present.
#pragma once

#include "formats/picture.h"
#include "world/tools.h"

constexpr int kSelectorPictures = 5;
constexpr int kPointerCursors = 3;

struct CursorState {
  Picture16Ptr pointers[kPointerCursors];            // WSK, WSK_PLUS, WSK_MIN
  Picture16Ptr selectorPictures[kSelectorPictures];  // the selector and its four highlights
  uint8_t withGun = 0;
  uint8_t hidden = 0;    // the player has no control: no cursor
  uint8_t active = 0;    // a reaction waits under the hot spot (the painter's hover feedback)
  float growth = 1.0f;   // the mode-change animation's size, 1 when none runs
  float growthStep = 0;  // per present
};
extern CursorState cursor;

// Makes the cursor show the picture of a cursor mode.
void SetCursorPicture(int mode);
// Loads the selector's picture set with or without the gun and sets the variable GUN.
void SelectCursorIconSet(bool withGun);
// Runs after every present while a game runs: puts the cursor sprite on the mouse, steps the
// mode-change animation and sets the hover feedback.
void CursorPainter();
// The new cursor picture grows from `start` of its size by 0.1 per present (TAKE).
void StartCursorGrowth(float start);
