// The session's single records and the hand-back of a held tool.
#include "session/session_state.h"

#include <cstring>

GameLoopState gameLoop;
ViewState view;
GameClockState gameClock;
SceneLoopState sceneLoop;
HeroState hero;
SafePosition lastSafePosition;
ToolState tools;
SelectorState selector;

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
