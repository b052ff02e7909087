// Interaction with the cursor: the cursor's picture for each mode, the selector's icon sets, and
// the cursor painter run after each present.
#pragma once

#include "formats/picture.h"

constexpr int kSelectorPictures = 5;
constexpr int kPointerCursors = 3;
constexpr int kToolSlots = 84, kHeroToolSlots = 66;
constexpr int kToolNameSize = 40;

struct CursorState {
  Picture16Ptr pointers[kPointerCursors];            // WSK, WSK_PLUS, WSK_MIN
  Picture16Ptr selectorPictures[kSelectorPictures];  // the selector and its four highlights
  uint8_t withGun = 0;
  uint8_t hidden = 0;  // the player has no control: no cursor
};
extern CursorState cursor;

// The tools the hero carries and the one in his hand.
struct ToolState {
  uint8_t used[kToolSlots] = {};
  char names[kToolSlots][kToolNameSize] = {};
  char heldName[kToolNameSize] = {};  // empty: nothing in hand
  const Picture16* heldPicture = nullptr;
};
extern ToolState tools;

// Puts a held tool back into the first free slot of the hero's set.
void PutHeldToolBack();
// Forgets the tool in hand.
void DropHeldTool();

// Makes the cursor show the picture of a cursor mode.
void SetCursorPicture(int mode);
// Loads the selector's picture set with or without the gun and sets the variable GUN.
void SelectCursorIconSet(bool withGun);
// Runs after every present while a game runs: puts the cursor sprite on the mouse.
void CursorPainter();
