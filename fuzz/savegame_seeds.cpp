// Writes the seed corpus of the savegame fuzz target: the version byte, then a savegame.
#include <cstring>
#include <string>
#include <vector>

#include "formats/savegame_format.h"
#include "seed_corpus.h"

namespace {

Savegame Game(bool light, int toolCount) {
  Savegame g;
  SaveHeaderFor(light, g.header);
  std::strcpy(g.music, "TR02-22.PMS");
  std::strcpy(g.scene, "SC034.CCG");
  g.variableCount = 120;
  for (int i = 0; i < 120; ++i) g.values[i] = static_cast<int16_t>(i * 3 - 100);
  for (int t = 0; t < toolCount; ++t) {
    SavegameTool& tool = g.tools.emplace_back();
    tool.slot = static_cast<int16_t>(t * 2);
    std::strcpy(tool.name, "ZAPALKI.BM");
    tool.store[0] = static_cast<uint8_t>(10 + t);  // width
    tool.store[2] = 8;                             // height
  }
  g.timerStart = 0;
  g.timerMost = 60;
  g.timerIndex = 7;
  g.heroPlaced = 1;
  g.x = 700;
  g.y = 400;
  g.scale = 0.8f;
  g.facing = 3;
  g.side = -1;
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  auto seed = [&](const char* name, char version, const Savegame& g) {
    std::vector<uint8_t> bytes = WriteSavegameBytes(g);
    corpus.Save(name, std::string(1, version) + std::string(bytes.begin(), bytes.end()));
  };
  seed("empty_normal", 0, Game(false, 0));
  seed("light_three_tools", 1, Game(true, 3));
  seed("other_version", 1, Game(false, 1));
  Savegame copy = Game(false, 2);
  copy.header[12] = 0;
  seed("snapshot_copy", 0, copy);
  // The hero's shadows: both off, and a file from before they were kept (no block).
  Savegame dark = Game(false, 1);
  dark.shadowOn[0] = 0;
  dark.shadowLevel = 0;
  seed("shadows_off", 0, dark);
  Savegame older = Game(false, 1);
  older.shadowsSaved = false;
  seed("without_shadows", 0, older);
  return 0;
}
