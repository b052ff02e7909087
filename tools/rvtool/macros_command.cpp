// rvtool macros: compiles a macro source with the game's own compiler and prints the tables it
// made, or checks the source strictly against a scene.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands.h"
#include "draw/sprites.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/paths.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"
#include "script/macro_compiler.h"
#include "script/macros.h"
#include "script/tokenizer.h"
#include "script/variables.h"
#include "world/scene.h"

namespace {

namespace fs = std::filesystem;

const char kHelp[] =
    "usage: rvtool macros dump FILE.MCC [--scene ARCHIVE]\n"
    "       rvtool macros check FILE.MCC --scene ARCHIVE\n"
    "FILE.MCC is a macro source as its author writes it, in plain text (a scene archive keeps\n"
    "it scrambled; 'rvtool text unscramble' gives it back).\n"
    "dump   prints what the game's compiler makes of it: a line 'MACRO index NAME first count'\n"
    "       per macro, then one line per command: its index, keyword and code, and its\n"
    "       operands in source order (a number as itself, an nv variable as *number, a\n"
    "       resolved name as =number (-1: not found), a text in quotes, a flag as 'c').\n"
    "check  compiles strictly: an unknown keyword, a name that resolves to nothing, a block\n"
    "       without ENDIF, an ENDIF without IF or too many macros or commands is reported\n"
    "       with its line and macro; exits 1 when there is any.\n"
    "--scene ARCHIVE  resolves names against the scene in ARCHIVE (GAMEDIR/ACTION/NAME.PHK)\n"
    "       and the variables in GAMEDIR/GLOBAL.PAK; without it every table is empty.\n";

// Thrown by ThrowStop when the game reports a scene failure, so it unwinds to the try blocks here
// with the game's message.
struct Stop : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void ThrowStop(const char* message) {
  throw Stop(message);
}

// Answers false for any file or archive error, ignoring its code and text.
bool GiveUp(int8_t, const char*) {
  return false;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool macros: %s\n", message.c_str());
  return 1;
}

// A message of the game's on one line.
std::string OneLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Trailing newlines are removed first, then each inner one becomes "; ", so "a\nb\n" becomes "a;
  // b".
  for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
  return text;
}

// File-level state for PrintProblem, which receives only the problem itself.
std::string sourceName;
int problems = 0;

void PrintProblem(const MacroProblem& p) {
  // An empty macro name means the problem lies outside any macro, so that part is left out.
  if (p.macro[0])
    std::printf("%s:%d: macro %s: %s\n", sourceName.c_str(), p.line, p.macro, p.text);
  else
    std::printf("%s:%d: %s\n", sourceName.c_str(), p.line, p.text);
  ++problems;
}

void IgnoreProblem(const MacroProblem&) {}

// Loads the variables and the scene whose names the source uses; the empty string on success.
std::string LoadSceneTables(const std::string& archivePath) {
  // The archive lies at GAMEDIR/ACTION/NAME.PHK, so two parent_path steps reach GAMEDIR, where the
  // global archive lies.
  fs::path archive = fs::absolute(archivePath);
  fs::path global = archive.parent_path().parent_path() / kGlobalPak;
  if (!host::FileReadable(archive.string())) return "cannot read " + archivePath;
  if (!host::FileReadable(global.string()))
    return "no " + std::string(kGlobalPak) + " (with " + kVariableFile +
           ") in the game directory of " + archivePath;
  int globalPak = OpenPak(global.string().c_str());
  // dataRoot gets the game directory with a trailing slash.
  if (globalPak < 0) return global.string() + " is not a good archive";
  // The game's own files (the music a MUSIC command names) lie in that directory.
  std::snprintf(dataRoot, sizeof dataRoot, "%s/", global.parent_path().string().c_str());
  // Variables are loaded and the global archive closed before the scene archive is opened.
  LoadVariables(globalPak);
  ClosePak(globalPak);
  int scenePak = OpenPak(archive.string().c_str());
  if (scenePak < 0) return archivePath + " is not a good archive";
  const char* sceneFile = nullptr;
  // Takes the first member ending in ".CCG"; length > 4 rules out a name that is only the suffix.
  for (const PakEntry& e : pakArchives[scenePak].directory) {
    size_t length = std::strlen(e.name);
    if (length > 4 && std::strcmp(e.name + length - 4, ".CCG") == 0) {
      sceneFile = e.name;
      break;
    }
  }
  if (!sceneFile) return archivePath + " holds no scene (.CCG)";
  // Set before LoadScene, which reads the scene from this archive.
  sceneArchive = scenePak;
  // The two global faces come with the session in the game; their names are all a script needs.
  for (int set = 0; set < kFirstSceneFace; ++set)
    std::snprintf(scene.faces[set].name, sizeof scene.faces[set].name, "%s",
                  kGlobalFaces[set].person);
  // The archive's own macros are compiled too; their faults are not this source's.
  macroProblemHandler = IgnoreProblem;
  // LoadScene's failures arrive as Stop through sceneFailHandler. The problem handler is cleared
  // on both paths, so the user's source later reports through its own handler.
  try {
    LoadScene(sceneFile);
  } catch (const Stop& stop) {
    macroProblemHandler = nullptr;
    return std::string("the scene ") + sceneFile + " does not load: " + OneLine(stop.what());
  }
  macroProblemHandler = nullptr;
  return "";
}

}  // namespace

// Parses the verb, file and options, installs the error handlers, optionally loads the scene
// tables, puts the source into the game's text buffer and compiles it.
int MacrosCommand(int argc, char** argv) {
  if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc < 2) return Fail("expected dump|check FILE.MCC [--scene ARCHIVE] (see --help)");
  std::string verb = argv[0];
  if (verb != "dump" && verb != "check") return Fail("unknown action '" + verb + "'");
  std::string archive;
  // Options start after the verb and file. --scene needs a value after it, and any other word
  // fails.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc)
      archive = argv[++i];
    else
      return Fail(std::string("unexpected argument '") + argv[i] + "'");
  }
  if (verb == "check" && archive.empty()) return Fail("check needs --scene ARCHIVE");
  sourceName = argv[1];
  std::vector<uint8_t> source;
  if (!host::ReadWholeFile(sourceName, source)) return Fail("cannot read " + sourceName);
  // The source is copied into the fixed TextBuffer below, so it must fit.
  if (source.size() > size_t{kTextBufferSize})
    return Fail(sourceName + " is larger than the game's text buffer (" +
                std::to_string(kTextBufferSize) + " bytes)");
  // Installed before the scene tables load, so failures while loading are caught too.
  SetFileErrorHandler(GiveUp);
  pakErrorHandler = GiveUp;
  sceneFailHandler = ThrowStop;
  if (!archive.empty()) {
    std::string error = LoadSceneTables(archive);
    if (!error.empty()) return Fail(error);
  }
  // The compiler reads from the global buffer: TextBuffer holds the text, TextLen its length, and
  // TextPos starts at the beginning.
  std::memcpy(TextBuffer, source.data(), source.size());
  TextLen = static_cast<int32_t>(source.size());
  TextPos = 0;
  // Problems print one per line as they are found, then a summary. The exit status is 1 when there
  // is any problem.
  if (verb == "check") {
    macroProblemHandler = PrintProblem;
    CompileMacroText();
    std::printf("rvtool macros: %s: %d macros, %d commands: %d problem%s\n", sourceName.c_str(),
                macroTables.macroCount, macroTables.commandCount, problems,
                problems == 1 ? "" : "s");
    return problems == 0 ? 0 : 1;
  }
  // In dump mode, a game stop becomes a one-line failure; otherwise the compiled tables are
  // printed as text.
  try {
    CompileMacroText();
  } catch (const Stop& stop) {
    return Fail(sourceName + ": the game stops on it: " + OneLine(stop.what()));
  }
  std::fputs(DumpMacros(), stdout);
  return 0;
}
