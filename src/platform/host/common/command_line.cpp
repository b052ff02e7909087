// The command lines of the game and the launcher.
#include "platform/host/common/command_line.h"

#include <cstring>

#include "rv_version.h"  // written by the build: RV_VERSION and RV_GIT_COMMIT

namespace host {

namespace {

constexpr int kMaxScale = 8;

// A scale is one to eight, in plain digits: no sign, no spaces, no trailing letters.
int ParseScale(const std::string& text) {
  // Two digits at most, so n cannot overflow. Example: "08" gives 8, "0" and "10" give 0.
  if (text.empty() || text.size() > 2) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxScale ? n : 0;
}

CommandLine Fault(std::string line, bool showUsage) {
  CommandLine c;
  c.action = CommandLine::Action::Error;
  c.error = std::move(line);
  c.showUsage = showUsage;
  return c;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, Options options) {
  CommandLine c;
  // With InfoOnly the three game options fall through to the unknown-argument fault.
  const bool game = options == Options::Game;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // --help and --version end the reading where they stand; a fault earlier on the line has
    // already returned.
    if (arg == "--help" || arg == "-h") {
      c.action = CommandLine::Action::Help;
      return c;
    }
    if (arg == "--version") {
      c.action = CommandLine::Action::Version;
      return c;
    }
    // rfind at position 0 is a prefix test for the joined form.
    if (game && (arg == "--scale" || arg.rfind("--scale=", 0) == 0)) {
      bool joined = arg != "--scale";
      // A missing number is a fault without the usage text.
      if (!joined && i + 1 >= argc) return Fault("--scale needs a number from 1 to 8", false);
      // The separate form consumes the next argument. "--scale=" yields an empty value, which
      // ParseScale refuses.
      std::string value = joined ? arg.substr(std::strlen("--scale=")) : argv[++i];
      c.scale = ParseScale(value);
      if (c.scale == 0)
        return Fault("--scale takes a whole number from 1 to 8, not \"" + value + "\"", false);
      continue;
    }
    if (game && (arg == "--window" || arg == "--fullscreen")) {
      // Each of the two options overwrites the other, so the last one given counts.
      c.inWindow = arg == "--window";
      continue;
    }
    // Any other argument is a fault, including a bare word; the usage follows.
    return Fault("unknown argument \"" + arg + "\"", true);
  }
  return c;
}

std::string UsageText(const char* program, Options options) {
  std::string p = program;
  if (options == Options::InfoOnly)
    return "Usage: " + p +
           " [OPTION]\n"
           "Opens the window that starts Rook Vantell.\n"
           "\n"
           "  --help        show this help and exit\n"
           "  --version     show the version and exit\n";
  return "Usage: " + p +
         " [OPTION]...\n"
         "Plays Rook Vantell.\n"
         "\n"
         "  --scale N     the window's integer scale, 1 to 8 (default: the registry value\n"
         "                \"Scale\", else 2 on desktops of at least 1400x1000, else 1)\n"
         "  --window      play in a window this time, whatever \"InWindow\" says\n"
         "  --fullscreen  play full screen this time, whatever \"InWindow\" says\n"
         "  --help        show this help and exit\n"
         "  --version     show the version and exit\n";
}

std::string VersionText(const char* program) {
  std::string text = std::string(program) + " " + RV_VERSION;
  // The commit is only added when the build recorded one.
  if (std::strlen(RV_GIT_COMMIT) > 0) text += std::string(" (git ") + RV_GIT_COMMIT + ")";
  return text + "\n";
}

int AnswerCommandLine(const CommandLine& line, const char* program, Options options, std::FILE* out,
                      std::FILE* err) {
  switch (line.action) {
    case CommandLine::Action::Run:
      // -1 tells the caller to go on running.
      return -1;
    case CommandLine::Action::Help:
      std::fputs(UsageText(program, options).c_str(), out);
      return 0;
    case CommandLine::Action::Version:
      std::fputs(VersionText(program).c_str(), out);
      return 0;
    case CommandLine::Action::Error:
      std::fprintf(err, "%s: %s\n", program, line.error.c_str());
      if (line.showUsage) std::fputs(UsageText(program, options).c_str(), err);
      return 2;
  }
  // Reached only for a value outside the four actions; it is treated as a fault.
  return 2;
}

}  // namespace host
