// rvtool save: describes a savegame and checks it with the engine's own reader.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "formats/byte_order.h"
#include "formats/game_files.h"
#include "formats/savegame_format.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/paths.h"
#include "script/game_loop_state.h"
#include "session/scene_loop.h"

namespace {

const char kHelp[] =
    "usage: rvtool save info FILE [--light] [--game DIR]\n"
    "       rvtool save check FILE [--light] [--game DIR]\n"
    "info   prints every field of a savegame that passes the checks in readable form.\n"
    "check  prints nothing for a good savegame.\n"
    "For a file that fails, both print the first check it fails on one line.\n"
    "Both exit 1 for a file the game would not load: --light reads it as the light version\n"
    "does; with --game the scene's action archive must exist in DIR.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool save: %s\n", message.c_str());
  return 1;
}

void PrintInfo(const Savegame& g) {
  // At most 80 characters of the header are printed, with whether it reads as the light version.
  std::printf("header    \"%.80s\" (%s version)\n", g.header,
              SaveHeaderIsLight(g.header) ? "light" : "normal");
  std::printf("music     \"%s\"\n", g.music);
  std::printf("scene     \"%s\"\n", g.scene);
  std::printf("variables %d\n", g.variableCount);
  // Every variable slot is scanned, and only the nonzero values are listed, each with its index.
  for (int i = 0; i < kSaveVariables; ++i)
    if (g.values[i]) std::printf("  [%d] = %d\n", i, g.values[i]);
  std::printf("tools     %zu\n", g.tools.size());
  for (const SavegameTool& t : g.tools)
    std::printf("  slot %2d \"%s\" %ux%u\n", t.slot, t.name, ReadLe16(t.store),
                ReadLe16(t.store + 2));
  std::printf("timer     start %d, maximum %d, variable %d\n", g.timerStart, g.timerMost,
              g.timerIndex);
  std::printf("hero      placed %d, x %.2f, y %.2f, scale %.3f, facing %d, side %d\n", g.heroPlaced,
              static_cast<double>(g.x), static_cast<double>(g.y), static_cast<double>(g.scale),
              g.facing, g.side);
  if (g.shadowsSaved)
    std::printf("shadows   layer 1 %s, layer 2 %s, level %d\n", g.shadowOn[0] ? "on" : "off",
                g.shadowOn[1] ? "on" : "off", g.shadowLevel);
  else
    std::printf("shadows   not saved (an older file): a new game's\n");
}

}  // namespace

int SaveCommand(int argc, char** argv) {
  // Help is recognised only as the first argument here, unlike in RunAction.
  if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // The action word and FILE come first, and options follow them.
  if (argc < 2) return Fail("expected info|check FILE (see rvtool save --help)");
  std::string verb = argv[0], file = argv[1], game;
  SaveReadOptions options;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--light") == 0) {
      options.light = true;
    } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      game = argv[++i];
    } else {
      return Fail(std::string("unknown option '") + argv[i] + "'");
    }
  }
  // The action word is checked only after the options, so an option error is reported first.
  if (verb != "info" && verb != "check") return Fail("unknown action '" + verb + "'");
  if (!game.empty()) {
    // The lambda captures DIR by value and reports a scene as existing when its action archive
    // under DIR and kActionFolder can be read; the data name is not used.
    options.sceneExists = [game](const char* scene) {
      char action[kSceneNameSize], data[kSceneNameSize];
      ArchiveNamesOf(scene, action, data, sizeof action);
      return host::FileReadable(game + "/" + kActionFolder + action);
    };
  }
  std::vector<uint8_t> bytes;
  // The read stops at kSavegameMostBytes, and an oversized file is reported with the reader's own
  // TooLarge text.
  switch (host::ReadBoundedFile(file, kSavegameMostBytes, bytes)) {
    case host::ReadResult::Ok:
      break;
    case host::ReadResult::TooLarge:
      return Fail(file + ": " + SaveCheckText(SaveCheck::TooLarge));
    default:
      return Fail("cannot read " + file);
  }
  Savegame g;
  SaveCheck check = ReadSavegameBytes(bytes, options, g);
  // Only the first failed check is reported. info prints fields only for a Good file, and check
  // prints nothing at all.
  if (check != SaveCheck::Good) return Fail(file + ": " + SaveCheckText(check));
  if (verb == "info") PrintInfo(g);
  return 0;
}
