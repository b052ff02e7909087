// The cursor-mode selector: the round one opened with the right button, whose buttons choose
// what a left click does, and the text list that replaces it when "Show bullet" is off.
#pragma once

#include <string>

#include "session/session_state.h"

struct SelectorButton {
  int x, y, width, height;  // relative to the selector's top-left corner
  int mode;
};
// In table order; where rectangles overlap, the later button wins (the gun over the take and
// the pointer, the take over the pointer). The left and top edges are inside, the right and
// bottom ones outside.
constexpr SelectorButton kSelectorButtonTable[kSelectorButtons] = {{54, 70, 22, 38, 0},
                                                                   {90, 111, 20, 26, 1},
                                                                   {74, 49, 42, 34, 4},
                                                                   {121, 90, 32, 32, 2},
                                                                   {71, 80, 36, 23, 3}};
constexpr int kGunButton = 4;

struct SelectorPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
// The round selector's place for the mouse (back-buffer coordinates).
SelectorPlace RoundSelectorPlace(int mouseX, int mouseY, int scrollX, int width, int height);
// The text selector's place and size on the screen for the mouse (back-buffer coordinates).
SelectorPlace TextSelectorPlace(int mouseX, int mouseY, int scrollX, char language, bool gun);
// The text selector's items: the names of modes 0, 4, 2, 1 (and 3 with the gun) joined by "|".
// modeNames holds the names of pointer, take, hit, examine and gun.
std::string TextSelectorItems(const std::string* modeNames, bool gun);
// The mode of the text selector's item, -1 for none.
int TextSelectorMode(int item);
// The button under a point relative to the selector, -1 for none.
int SelectorButtonAt(int x, int y, bool gun);

// The selector's sprites: made once per session, parked at each scene start.
void CreateSelectorSprites();
void RemoveSelectorSprites();
void ParkSelector();

// Steps 9 to 11 of the frame: Escape closes the selector, the right button opens it, its buttons
// are tracked.
void StepSelector();
void OpenSelector();
void RunSelector();
void CloseSelector();
