// Interaction with the cursor: the cursor's picture for each mode, the selector's icon sets, and
// the cursor painter run after each present.
#pragma once

#include "draw/picture.h"

constexpr int kSelectorPictures = 5;

struct CursorState {
  Picture16Ptr selectorPictures[kSelectorPictures];  // the selector and its four highlights
  uint8_t withGun = 0;
  uint8_t hidden = 0;  // the player has no control: no cursor
};
extern CursorState cursor;

// Makes the cursor show the picture of a cursor mode.
void SetCursorPicture(int mode);
// Loads the selector's picture set with or without the gun and sets the variable GUN.
void SelectCursorIconSet(bool withGun);
// Runs after every present while a game runs: puts the cursor sprite on the mouse.
void CursorPainter();
