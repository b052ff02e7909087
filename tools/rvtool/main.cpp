// rvtool: the content tool. Dispatches to one subcommand per data format.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

// Each entry pairs the word matched against argv[1] with its handler and the summary line printed
// in the usage text.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* summary;
};

// This table fixes the order the usage lists commands in and the order they are matched in; the
// first entry whose name equals argv[1] runs.
const Command kCommands[] = {
    {"pak", PakCommand, "create, list, extract and verify PAK archives"},
    {"snd", SndCommand, "pack WAVE files into sounds and samples, unpack and describe them"},
    {"text", TextCommand, "scramble and unscramble scene texts"},
    {"pic", PicCommand, "convert pictures between PNG and .BM/.PBM; tell their size"},
    {"macros", MacrosCommand, "compile a macro source: dump the tables, check it strictly"},
    {"walk", WalkCommand, "plan a walk over a scene's walk area, draw it, check the area"},
    {"avx", AvxCommand, "make, describe, verify and extract movies"},
    {"dlg", DlgCommand, "make and list movie subtitles"},
    {"save", SaveCommand, "describe and check savegames with the game's own reader"},
    {"stream", StreamCommand, "encode PNG frames as an anima's stream, decode and describe one"},
    {"flx", FlxCommand, "make, describe and extract the main menu's animations"},
    {"check", CheckCommand, "check a game directory: archives, pictures, sounds, scenes, names"},
};

void PrintUsage(FILE* to) {
  std::fputs(
      "usage: rvtool <command> [arguments]\n"
      "The content tool of the engine: archives, pictures, sounds, texts, macros, data checks.\n"
      "Commands:\n",
      to);
  // %-15s pads each name to 15 columns so the summaries line up; a name of 15 characters or more
  // pushes its summary further right.
  for (const Command& c : kCommands) std::fprintf(to, "  %-15s %s\n", c.name, c.summary);
  std::fputs(
      "  help            this text\n"
      "Run 'rvtool <command> --help' for the arguments of a command.\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  // With no command at all, the usage goes to stderr and the exit status is 1. An explicit help
  // request instead prints to stdout and exits 0.
  if (argc < 2) {
    PrintUsage(stderr);
    return 1;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0 ||
      std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "rvtool: unknown command '%s' (see rvtool --help)\n", argv[1]);
  return 1;
}
