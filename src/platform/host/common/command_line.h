// The command lines of the game and the launcher: the options, their usage and version texts.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace host {

// Which options a program reads besides --help and --version.
enum class Options { InfoOnly, Game };

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  int scale = 0;                 // --scale N, 1 to 8; 0 when not given
  std::optional<bool> inWindow;  // --window / --fullscreen: this run only; the last one counts
  std::string error;             // for Error: the one line that names the fault
  bool showUsage = false;        // for Error: the usage follows the line (an unknown argument)
};

// Reads the arguments from left to right; --help, --version and the first fault end the reading.
CommandLine ParseCommandLine(int argc, const char* const* argv, Options options);

std::string UsageText(const char* program, Options options);
// The program's name, the build's version and, when the build knows it, its git commit.
std::string VersionText(const char* program);

// Answers --help, --version and faults on `out` and `err`. Returns the exit code when the
// program ends here (0, or 2 for a fault), or -1 when it goes on to run.
int AnswerCommandLine(const CommandLine& line, const char* program, Options options, std::FILE* out,
                      std::FILE* err);

}  // namespace host
