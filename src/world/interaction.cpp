// The cursor's pictures and its first painter: the cursor sprite follows the mouse, centred on
// it, after every present (hover feedback and the mode animations arrive with the interaction
// layer).
#include "world/interaction.h"

#include <cstring>

#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "platform/input.h"
#include "resources/pak_archive.h"
#include "script/variables.h"

CursorState cursor;
ToolState tools;

void SetCursorPicture(int /*mode*/) {
  // Every mode shows the plain pointer until the mode pictures arrive.
  if (cursor.pointers[0]) sessionSprites.cursorPicture = cursor.pointers[0].get();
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
  if (!compositor.cursorUpdateAllowed || sessionSprites.cursor < 0) return;
  const Picture16* picture = sessionSprites.cursorPicture;
  if (!picture || cursor.hidden) return;
  MoveCursorSprite(sessionSprites.cursor, input.mouseX - picture->width / 2,
                   input.mouseY - picture->height / 2, picture, kKeepStep);
}

void PutHeldToolBack() {
  if (!tools.heldName[0]) return;
  for (int slot = 0; slot < kHeroToolSlots; ++slot) {
    if (tools.used[slot]) continue;
    tools.used[slot] = 1;
    std::memcpy(tools.names[slot], tools.heldName, sizeof tools.heldName);
    break;
  }
  DropHeldTool();
}

void DropHeldTool() {
  tools.heldName[0] = 0;
  tools.heldPicture = nullptr;
}
