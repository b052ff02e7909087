// The commands of the hero's tools and gun.
#include "script/tool_commands.h"

#include <algorithm>
#include <cstring>

#include "script/action_commands.h"
#include "script/game_loop_state.h"
#include "world/interaction.h"
#include "world/scene.h"
#include "world/tools.h"

namespace {

constexpr int kExtraHaveGun = 1, kExtraToolsToFront = 11;

}  // namespace

void HaveToolCommand(int, Command& c) {
  // The entry number must lie within both the scene's entry count and the entries array.
  if (c.a < 0 || c.a >= std::min(scene.view.entryCount, kMaxSceneEntries)) return;
  const SceneEntry& e = scene.entries[c.a];
  if (!e.Picture()) return;
  int slot = FirstFreeToolSlot(FrontPartShown());
  // With no free slot the tool is not stored and nothing changes.
  if (slot < 0) return;
  // A 16-bit picture is stored as it is; an 8-bit one is converted first.
  if (e.picture16) {
    StoreTool(slot, e.name, *e.picture16);
  } else {
    StoreTool(slot, e.name, *ConvertTo16(*e.picture8));
  }
}

// The tool in hand goes first; the pointer comes back as the chosen mode, as after NOHAVE.
void NoHaveToolCommand(int, Command& c) {
  // An empty held name means nothing is in hand. Names compare up to kToolNameSize bytes, and only
  // the first slot with the name is cleared.
  if (tools.heldName[0] && std::strncmp(tools.heldName, c.text1, kToolNameSize) == 0) {
    DropHeldTool();
    gameLoop.cursorMode = gameLoop.cursorModeBase = kModePointer;
    SetCursorPicture(kModePointer);
    return;
  }
  for (int slot = 0; slot < kToolSlots; ++slot) {
    if (tools.used[slot] && std::strncmp(tools.names[slot], c.text1, kToolNameSize) == 0) {
      ClearToolSlot(slot);
      return;
    }
  }
}

void MouseToToolCommand(int, Command&) {
  if (!tools.heldName[0]) return;
  if (PutHeldToolBack()) {
    // The cursor returns to the base mode, or to the plain pointer when the base mode was the tool
    // itself.
    gameLoop.cursorMode =
        gameLoop.cursorModeBase == kModeTool ? kModePointer : gameLoop.cursorModeBase;
    SetCursorPicture(gameLoop.cursorMode);
  }
}

void HaveGunCommand(int, Command&) {
  SelectCursorIconSet(true);
}

void NoHaveGunCommand(int, Command&) {
  SelectCursorIconSet(false);
  // The base mode is reset too, so a later return to the base does not bring back shooting.
  if (gameLoop.cursorModeBase == kModeShoot) gameLoop.cursorModeBase = kModePointer;
  if (gameLoop.cursorMode == kModeShoot) {
    gameLoop.cursorMode = kModePointer;
    SetCursorPicture(kModePointer);
  }
}

void ExtraCommand(int m, Command& c) {
  // Values 1 and 11 are handled here first; every value, these included, also goes to ExtraAction.
  if (c.a == kExtraHaveGun) HaveGunCommand(m, c);
  if (c.a == kExtraToolsToFront) MoveBackToolsToFront();
  ExtraAction(c.a);
}
