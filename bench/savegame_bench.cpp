// Savegames, against Memcpy/640x480 measured in the same run: a 299,839-byte file with 84 tools
// checked by the reader and applied to the session in memory (the tool strip redrawn).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "draw/working_block.h"
#include "formats/savegame_format.h"
#include "resources/pak_archive.h"
#include "session/game_init.h"
#include "session/savegames.h"
#include "world/interaction.h"

namespace {

std::vector<uint8_t> FullFile() {
  Savegame g;
  SaveHeaderFor(false, g.header);
  std::strcpy(g.music, "OFFICE.PMS");
  std::strcpy(g.scene, "SC034.CCG");
  g.variableCount = 300;
  for (int slot = 0; slot < kSaveToolSlots; ++slot) {
    SavegameTool& t = g.tools.emplace_back();
    t.slot = static_cast<int16_t>(slot);
    std::strcpy(t.name, "ZAPALKI.BM");
    t.store[0] = 40;  // 40 x 44 pixels: nearly the whole slot
    t.store[2] = 44;
    for (int i = 4; i < 4 + 2 * 40 * 44; ++i) t.store[i] = static_cast<uint8_t>(i * 7);
  }
  return WriteSavegameBytes(g);
}

void CheckAndApply(benchmark::State& state) {
  if (!workingBlock.toolStrip) AllocateWorkingBlock();
  // The apply loads the selector's pictures from the global archive.
  if (globalArchives.globalPak < 0)
    globalArchives.globalPak = OpenPak(RV_DEMO_GAME_DIR "/GLOBAL.PAK");
  std::vector<uint8_t> bytes = FullFile();
  SaveReadOptions options;
  options.sceneExists = [](const char*) { return true; };
  if (bytes.size() != kSavegameMostBytes) state.SkipWithError("not the largest savegame");
  for (auto _ : state) {
    Savegame game;
    if (ReadSavegameBytes(bytes, options, game) != SaveCheck::Good) state.SkipWithError("refused");
    ApplySavegame(game);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CheckAndApply)->Name("Savegame/CheckAndApply84Tools");

}  // namespace
