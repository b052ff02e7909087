// The game's and the launcher's command lines: what each argument list asks for.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/common/command_line.h"

namespace {

using Action = host::CommandLine::Action;

// Puts the program name in front as argv[0], so the cases list only the arguments. The vector is
// taken by value, leaving the caller's list as it was.
host::CommandLine Parse(std::vector<const char*> args,
                        host::Options options = host::Options::Game) {
  args.insert(args.begin(), "RookVantell");
  return host::ParseCommandLine(static_cast<int>(args.size()), args.data(), options);
}

// Scale is read as 1 to 8 in decimal, with a leading zero allowed; zero, nine, a sign, a suffix,
// an empty value and a missing value are refused. Arguments are read in order: --help ends the
// reading before a later unknown option, but an unknown option before --help is an error.
TEST(CommandLineTest, ReadsScaleAndDisplayChoices) {
  struct Case {
    std::vector<const char*> args;
    Action action;
    int scale;
    std::optional<bool> inWindow;
  };
  const Case cases[] = {
      {{}, Action::Run, 0, std::nullopt},
      {{"--scale", "1"}, Action::Run, 1, std::nullopt},
      {{"--scale=8"}, Action::Run, 8, std::nullopt},
      {{"--scale", "08"}, Action::Run, 8, std::nullopt},
      {{"--window"}, Action::Run, 0, true},
      {{"--window", "--scale", "3", "--fullscreen"}, Action::Run, 3, false},  // the last one counts
      {{"--scale", "0"}, Action::Error, 0, std::nullopt},
      {{"--scale", "9"}, Action::Error, 0, std::nullopt},
      {{"--scale", "-3"}, Action::Error, 0, std::nullopt},
      {{"--scale", "2x"}, Action::Error, 0, std::nullopt},
      {{"--scale", ""}, Action::Error, 0, std::nullopt},
      {{"--scale=100"}, Action::Error, 0, std::nullopt},
      {{"--scale"}, Action::Error, 0, std::nullopt},
      {{"--help", "--bogus"}, Action::Help, 0, std::nullopt},
      {{"--bogus", "--help"}, Action::Error, 0, std::nullopt},
      {{"--version"}, Action::Version, 0, std::nullopt},
      {{"play"}, Action::Error, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    host::CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    // scale and inWindow are compared only for a run; other actions are checked by their action
    // alone.
    if (c.action == Action::Run) {
      EXPECT_EQ(line.scale, c.scale) << shown;
      EXPECT_EQ(line.inWindow, c.inWindow) << shown;
    }
  }
}

// A bad value is quoted in the message without the usage, while an unknown option is quoted and
// also shows the usage.
TEST(CommandLineTest, FaultsNameTheArgumentAndOnlyUnknownOnesShowTheUsage) {
  host::CommandLine bad = Parse({"--scale", "abc"});
  EXPECT_NE(bad.error.find("\"abc\""), std::string::npos) << bad.error;
  EXPECT_FALSE(bad.showUsage);
  host::CommandLine unknown = Parse({"--bogus"});
  EXPECT_NE(unknown.error.find("\"--bogus\""), std::string::npos) << unknown.error;
  EXPECT_TRUE(unknown.showUsage);
  // The launcher takes no game options.
  EXPECT_EQ(Parse({"--window"}, host::Options::InfoOnly).action, Action::Error);
  EXPECT_EQ(Parse({"--version"}, host::Options::InfoOnly).action, Action::Version);
  EXPECT_EQ(host::UsageText("launcher", host::Options::InfoOnly).find("--scale"),
            std::string::npos);
  EXPECT_EQ(host::UsageText("RookVantell", host::Options::Game).find("--crash-box"),
            std::string::npos);
}

}  // namespace
