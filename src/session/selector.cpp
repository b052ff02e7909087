// The cursor-mode selector.
#include "session/selector.h"

#include <algorithm>

#include "anim/faces.h"
#include "audio/sound_output.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "frame/configuration.h"
#include "frontend/gui.h"
#include "platform/input.h"
#include "script/game_loop_state.h"
#include "session/game_init.h"
#include "session/language.h"
#include "world/interaction.h"
#include "world/tools.h"

namespace {

// The selector sprite takes this depth and its five highlights the next five, 951 to 955, one per
// button in table order.
constexpr int kSelectorDepth = 950;

constexpr int kParkedY = -200;
// Item i of the text list chooses kTextModes[i]; without the gun only the first four items are
// listed, so kModeShoot can be chosen only with the gun.
constexpr int kTextModes[kSelectorButtons] = {kModePointer, kModeTake, kModeHit, kModeExamine,
                                              kModeShoot};
// The highlight of each button among the selector's pictures (0 is the selector itself).
constexpr int kHighlightPicture[kSelectorButtons] = {1, 4, 2, 3, -1};

// The gun button has no entry among the selector's pictures (-1 in kHighlightPicture), so its
// highlight is the first gun picture instead.
const Picture16* HighlightOf(int button) {
  if (button == kGunButton) return globals.gun[0].get();  // "SPLUWA_2.BM"
  return cursor.selectorPictures[kHighlightPicture[button]].get();
}

// Half-open test: button 0, {54, 70, 22, 38}, holds x 54 to 75 and y 70 to 107.
bool Inside(const SelectorButton& b, int x, int y) {
  return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

// The held tool goes back before the mode changes, and both the current and the base mode are set,
// so the choice outlasts later resets to the base.
void ChooseMode(int mode) {
  PutHeldToolBack();
  gameLoop.cursorMode = gameLoop.cursorModeBase = static_cast<int16_t>(mode);
  SetCursorPicture(mode);
}

// The text list: a modal choice, made at once.
void RunTextSelector() {
  bool gun = cursor.withGun != 0;
  gameLoop.cursorMode = kModePointer;
  SetCursorPicture(kModePointer);
  SelectorPlace place =
      TextSelectorPlace(input.mouseX, input.mouseY, view.scrollX, languageLetter, gun);
  std::string items = TextSelectorItems(texts.modeNames, gun);
  // Channels 1 to 4 get PauseChannel before the modal list and again after it closes.
  for (int channel = 1; channel <= 4; ++channel) PauseChannel(channel);
  int id = ListBox(place.x, place.y, items.c_str(), false, texts.selectorTitle.c_str());
  // An id of 0 means no list window was made: no window is closed and the mode stays as it is.
  int mode = id ? TextSelectorMode(RunChoiceIndex(id)) : -1;
  if (id) CloseGuiWindow(id);
  for (int channel = 1; channel <= 4; ++channel) PauseChannel(channel);
  if (mode >= 0) ChooseMode(mode);
}

}  // namespace

// The corner starts 102 left of and 97 above the mouse, then is clamped: x to scrollX+10 ..
// scrollX+630-width, y to 15 .. 470-height. With scrollX 200, width 180 and mouse x 250: 148 is
// raised to 210. The lower bound is applied last, so it wins when the picture is too big.
SelectorPlace RoundSelectorPlace(int mouseX, int mouseY, int scrollX, int width, int height) {
  SelectorPlace p{mouseX - 102, mouseY - 97, width, height};
  p.x = std::max(std::min(p.x, scrollX + 630 - width), scrollX + 10);
  p.y = std::max(std::min(p.y, 470 - height), 15);
  return p;
}

// Width 240 for 'D', else 145; height 185 with the gun, else 158. Mouse x 400, scrollX 100, width
// 145: 400-7-72-100 = 221, inside 10 .. 485, so it stays.
SelectorPlace TextSelectorPlace(int mouseX, int mouseY, int scrollX, char language, bool gun) {
  int width = language == 'D' ? 240 : 145, height = gun ? 185 : 158;
  SelectorPlace p{mouseX - 7 - width / 2 - scrollX, mouseY - 63, width, height};
  p.x = std::max(std::min(p.x, 630 - width), 10);
  p.y = std::max(std::min(p.y, 470 - height), 15);
  return p;
}

std::string TextSelectorItems(const std::string* modeNames, bool gun) {
  std::string items;
  for (int i = 0; i < (gun ? 5 : 4); ++i) items += (i ? "|" : "") + modeNames[i];
  return items;
}

int TextSelectorMode(int item) {
  return item >= 0 && item < kSelectorButtons ? kTextModes[item] : -1;
}

// Later buttons overwrite `found`, which makes the last matching one win; the gun button counts
// only with the gun.
int SelectorButtonAt(int x, int y, bool gun) {
  int found = -1;
  for (int i = 0; i < kSelectorButtons; ++i)
    if ((i != kGunButton || gun) && Inside(kSelectorButtonTable[i], x, y)) found = i;
  return found;
}

// A sprite that cannot be made (the list is full) leaves its picture out.
void CreateSelectorSprites() {
  selector.sprite = CreateSprite(nullptr, kSelectorDepth, kKeepStep, 0, 0, 1016, 480, 0);
  for (int i = 0; i < kSelectorButtons; ++i)
    selector.highlights[i] =
        CreateSprite(nullptr, kSelectorDepth + 1 + i, kKeepStep, 0, 0, 1016, 480, 0);
}

void RemoveSelectorSprites() {
  if (selector.sprite >= 0) RemoveSprite(selector.sprite);
  selector.sprite = -1;
  for (int16_t& id : selector.highlights) {
    if (id >= 0) RemoveSprite(id);
    id = -1;
  }
}

// The sprites are moved aside, not removed, so the same ids serve the next opening.
void ParkSelector() {
  for (int16_t id : selector.highlights)
    if (id >= 0) MoveSprite(id, 0, kParkedY);
  if (selector.sprite >= 0) MoveSprite(selector.sprite, 0, kParkedY);
  std::fill(std::begin(selector.pressed), std::end(selector.pressed), 0);
  selector.open = 0;
}

// With "Show bullet" off, the modal text list runs and `open` stays 0. A missing picture gives
// size 0 and no sprite shown.
void OpenSelector() {
  selector.rightReleased = 0;
  if (!config.BulletOnOff) {
    selector.textList = 1;
    RunTextSelector();
    return;
  }
  selector.textList = 0;
  selector.open = 1;
  gameLoop.cursorMode = kModePointer;
  gameLoop.playerHasControl = 1;
  SetCursorPicture(kModePointer);
  const Picture16* picture = cursor.selectorPictures[0].get();
  int width = picture ? picture->width : 0, height = picture ? picture->height : 0;
  SelectorPlace place = RoundSelectorPlace(input.mouseX, input.mouseY, view.scrollX, width, height);
  selector.x = place.x;
  selector.y = place.y;
  std::fill(std::begin(selector.pressed), std::end(selector.pressed), 0);
  if (selector.sprite >= 0 && picture)
    ShowSprite(selector.sprite, place.x, place.y, picture, kKeepStep);
}

// `under` is only set while the left button is down, so letting go sends every pressed button into
// the second branch. There its own rectangle is tested rather than SelectorButtonAt, so a release
// over an overlapped part still chooses the button that was pressed. Dragging off while still
// holding only unpresses it.
void RunSelector() {
  if (!selector.open) return;
  bool gun = cursor.withGun != 0;
  int x = input.mouseX - selector.x, y = input.mouseY - selector.y;
  int under = input.leftButton ? SelectorButtonAt(x, y, gun) : -1;
  for (int i = 0; i < kSelectorButtons; ++i) {
    const SelectorButton& b = kSelectorButtonTable[i];
    int16_t sprite = selector.highlights[i];
    if (i == under && !selector.pressed[i]) {
      selector.pressed[i] = 1;
      const Picture16* picture = HighlightOf(i);
      if (sprite >= 0 && picture)
        ShowSprite(sprite, selector.x + b.x, selector.y + b.y, picture, kKeepStep);
    } else if (i != under && selector.pressed[i]) {
      selector.pressed[i] = 0;
      if (sprite >= 0) MoveSprite(sprite, 0, kParkedY);
      // Released over the button: its mode is chosen. Moved out first: nothing.
      if (!input.leftButton && Inside(b, x, y)) {
        // Closing parks every sprite and clears `pressed`, so the loop is left at once.
        CloseSelector();
        ChooseMode(b.mode);
        return;
      }
    }
  }
}

void CloseSelector() {
  if (!selector.open) return;
  ParkSelector();
}

// Escape is tested before opening, and OpenSelector clears rightReleased. The right button must
// therefore come up before it can open the selector again; an opening in this call is tracked by
// RunSelector in the same call.
void StepSelector() {
  if (selector.open && KeyPressed(kKeyEscape)) CloseSelector();  // 9
  if (!input.rightButton) selector.rightReleased = 1;
  if (input.rightButton && selector.rightReleased && !selector.open &&  // 10
      gameLoop.cursorMode != kModeTool && !FacePortraitShown() && !sceneLoop.specialScene &&
      gameLoop.playerHasControl)
    OpenSelector();
  if (selector.open && !selector.textList) RunSelector();  // 11
}
