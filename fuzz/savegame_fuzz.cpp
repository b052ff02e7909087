// Fuzz target: hostile savegames. The first byte chooses the running version; the rest is the
// file, read by the game's reader and, when it passes, applied to a fresh session. A file that
// passes must leave every slot, the timer index, the position and the hero's shadows inside
// their ranges, and writing the state back must give a file the reader takes again.
#include <cstdint>
#include <cstdio>
#include <span>

#include "anim/hero.h"
#include "audio/music.h"
#include "draw/working_block.h"
#include "formats/savegame_format.h"
#include "frame/configuration.h"
#include "fuzz_support.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/savegames.h"
#include "session/session_state.h"
#include "world/tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  static const bool ready = [] {
    AllocateWorkingBlock();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  SaveReadOptions options;
  options.light = (data[0] & 1) != 0;
  options.sceneExists = [](const char*) { return true; };
  for (::Variable& v : variables.entries) v = ::Variable{};
  variables.count = 0;
  ClearAutoIncrement();
  variables.count = 3;
  ResetTools();
  Savegame game;
  if (ReadSavegameBytes(std::span(data + 1, size - 1), options, game) != SaveCheck::Good) return 0;
  ApplySavegame(game);
  int held = 0;
  for (int slot = 0; slot < kToolSlots; ++slot) held += tools.used[slot];
  int index = variables.autoVariable;
  const SafePosition& p = lastSafePosition;
  if (held != static_cast<int>(game.tools.size()) || index < -1 || index >= kVariables ||
      !(p.x >= 0 && p.x <= 1016) || !(p.y >= 0 && p.y <= 480) ||
      !(p.scale >= 0.1f && p.scale <= 1) || p.facing < 0 || p.facing > 4 ||
      (p.side != 1 && p.side != -1) || hero.shadows[0].on > 1 || hero.shadows[1].on > 1 ||
      hero.shadowLevel < 0 || hero.shadowLevel > 32)
    __builtin_trap();
  // The loaded scene and music as the scene change takes them; then the state written back.
  lightVersion = options.light;
  std::snprintf(sceneLoop.sceneFile, sizeof sceneLoop.sceneFile, "%s", gameLoop.nextSceneFile);
  std::snprintf(music.name, sizeof music.name, "%s", music.savedName);
  Savegame again;
  std::vector<uint8_t> bytes = WriteSavegameBytes(CaptureSavegame(false));
  if (ReadSavegameBytes(bytes, options, again) != SaveCheck::Good) __builtin_trap();
  return 0;
}
