// The cursor's pictures and its painter: the cursor sprite follows the mouse, centred on it,
// after every present, and shows whether a reaction waits under the hot spot.
#include "world/interaction.h"

#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "platform/input.h"
#include "resources/pak_archive.h"
#include "script/game_loop_state.h"
#include "script/variables.h"
#include "world/clicks.h"

CursorState cursor;

// The carried tool shows its own picture; the shooting cursor "WSK_MIN.BM"; every other mode
// the pointer, "WSK_PLUS.BM" while a reaction waits under it and "WSK.BM" otherwise.
void SetCursorPicture(int mode) {
  const Picture16* picture = cursor.pointers[cursor.active ? 1 : 0].get();
  if (mode == kModeShoot && cursor.pointers[2]) picture = cursor.pointers[2].get();
  if (mode == kModeTool && tools.heldPicture) picture = tools.heldPicture;
  if (picture) sessionSprites.cursorPicture = picture;
}

void StartCursorGrowth(float start) {
  cursor.growth = start;
  cursor.growthStep = 0.1f;
  clicks.modeAnimation = 1;
}

void SelectCursorIconSet(bool withGun) {
  static const char* const kPlain[kSelectorPictures] = {"POCISK.BM", "STRZA_1.BM", "REKA_1.BM",
                                                        "PIESC_1.BM", "LUPA_1.BM"};
  static const char* const kGun[kSelectorPictures] = {"POCISK2.BM", "STRZA_2.BM", "REKA_2.BM",
                                                      "PIESC_2.BM", "LUPA_2.BM"};
  for (int i = 0; i < kSelectorPictures; ++i)
    cursor.selectorPictures[i] =
        LoadPicture16(globalArchives.globalPak, (withGun ? kGun : kPlain)[i]);
  cursor.withGun = withGun ? 1 : 0;
  SetVariable(variables.gun, withGun ? 1 : 0);
}

void CursorPainter() {
  if (!compositor.cursorUpdateAllowed || sessionSprites.cursor < 0 || cursor.hidden) return;
  if (clicks.modeAnimation) {
    cursor.growth += cursor.growthStep;
    if (cursor.growth >= 1.0f) {
      cursor.growth = 1.0f;
      clicks.modeAnimation = 0;
    }
  }
  // While the animation runs the cursor counts as inactive.
  int mode = gameLoop.cursorMode;
  cursor.active = !clicks.modeAnimation && ReactionUnderHotSpot(mode, gameLoop.cursorModeBase);
  SetCursorPicture(mode);
  const Picture16* picture = sessionSprites.cursorPicture;
  if (!picture) return;
  MoveCursorSprite(sessionSprites.cursor, input.mouseX - picture->width / 2,
                   input.mouseY - picture->height / 2, picture, kKeepStep);
}
