// Scenario scripts: what they parse into, what they refuse, and input arriving as scheduled.
#include <filesystem>
#include <fstream>

#include "headless_fixture.h"
#include "platform/host/headless/script.h"
#include "resources/file_layer.h"

namespace {

using headless::ParseScenario;
using headless::Scenario;

TEST(ScenarioScript, ReadsSettingsItemsAndExpectations) {
  // Statements on one line are split at ';', and '#' ends a line's text; set, answer and expect
  // lines make no timed items.
  Scenario s = ParseScenario(
      "set refresh 87 87 87; set desktop 1920x1080 # a comment\n"
      "set wallclock 2001-05-17T10:05:00\n"
      "set var KEYFOUND 1; set var LAST -2\n"
      "answer retry\n"
      "at 1.5s key LCTRL+Y\n"
      "at 200f capture \"a b.png\"\n"
      "at present 3 window close\n"
      "expect exit 1\n"
      "expect dialogs 0\n"
      "expect stdout \"OK. Bye!\"\n");
  // On failure, the first error is printed.
  ASSERT_TRUE(s.errors.empty()) << s.errors[0];
  EXPECT_EQ(s.env.refreshSequence, (std::vector<int>{87, 87, 87}));
  EXPECT_EQ(s.env.desktop.width, 1920);
  EXPECT_EQ(s.env.wallClockStart.minute, 5);
  EXPECT_EQ(s.startVariables,
            (std::vector<std::pair<std::string, int>>{{"KEYFOUND", 1}, {"LAST", -2}}));
  EXPECT_EQ(s.answers, (std::vector<int>{host::kIdRetry}));
  ASSERT_EQ(s.items.size(), 3u);
  // "1.5s" is stored in nanoseconds.
  EXPECT_EQ(s.items[0].time, 1500000000u);
  EXPECT_FALSE(s.items[0].atPresent);
  EXPECT_TRUE(s.items[1].atPresent);
  // "200f" is timed by presents: atPresent is set and time holds the count 200, not nanoseconds.
  EXPECT_EQ(s.items[1].time, 200u);
  // A quoted word keeps its space.
  EXPECT_EQ(s.items[1].words[1], "a b.png");
  EXPECT_EQ(s.items[2].time, 3u);
  EXPECT_EQ(s.expect.exitCode, 1);
  EXPECT_EQ(s.expect.dialogCount, 0);
  EXPECT_EQ(s.expect.stdoutContains[0], "OK. Bye!");
}

TEST(ScenarioScript, NamesEveryLineItCannotRead) {
  // Each bad line gives exactly one error: a time without a unit, an unknown key, action or word,
  // a missing or wrong argument, or a value out of range.
  const char* bad[] = {"at 5 key F5",          "at 5s key NOSUCHKEY",   "at 5s dance",
                       "set depth deep",       "expect colour blue",    "at 5s window explode",
                       "at 5s click sideways", "answer maybe",          "at 5s mouse 3",
                       "set slowread A.AVX",   "set slowread A.AVX -5", "at 5s slowread A.AVX",
                       "set missing",          "set var KEYFOUND",      "set var KEYFOUND 40000"};
  for (const char* line : bad) {
    Scenario s = ParseScenario(std::string("set seed 1\n") + line + "\n");
    ASSERT_EQ(s.errors.size(), 1u) << line;
    // rfind at position 0 tests that the message begins with the prefix.
    EXPECT_EQ(s.errors[0].rfind("line 2:", 0), 0u) << s.errors[0];
  }
}

TEST(ScenarioScript, ReadsSlowAndMissingFiles) {
  Scenario s = ParseScenario(
      "set slowread MOVIES/CUT116.AVX 700\n"
      "set missing SC035.CCG\n"
      "at 75s slowread MOVIES/CUT116.AVX 0\n");
  ASSERT_TRUE(s.errors.empty()) << s.errors[0];
  ASSERT_EQ(s.env.slowFiles.size(), 1u);
  EXPECT_EQ(s.env.slowFiles[0].name, "MOVIES/CUT116.AVX");
  EXPECT_EQ(s.env.slowFiles[0].ms, 700u);
  EXPECT_EQ(s.env.missingFiles, (std::vector<std::string>{"SC035.CCG"}));
  // A timed slowread becomes a scheduled item and does not change the starting environment.
  ASSERT_EQ(s.items.size(), 1u);
}

class ScenarioInputTest : public HeadlessTest {};

// A slow file's reads hold the program for their time while scheduled work runs on; other files
// read at once. A missing file does not open, whatever the disk holds. Names match by their end
// after a folder, without case, '/' and '\\' alike.
TEST_F(ScenarioInputTest, SlowAndMissingFiles) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "rv_slow_files";
  std::filesystem::create_directories(dir / "MOVIES");
  for (const char* leaf : {"MOVIES/CUT116.AVX", "MOVIES/OTHER.AVX", "SC035.CCG"})
    std::ofstream(dir / leaf, std::ios::binary) << std::string(4096, 'x');
  headless::Environment env;
  // Written with a backslash and in lower case, this name still matches the file below.
  env.slowFiles.push_back({"movies\\cut116.avx", 700});
  env.missingFiles.push_back("SC035.CCG");
  // Restarts the backend with this environment in place of the default one.
  Start(env);
  SetFileErrorHandler([](int8_t, const char*) { return false; });
  bool ranDuringRead = false;
  // Three slow reads hold the program for 2100 ms, so this 1000 ms item falls inside them.
  b().Schedule(b().VirtualNow() + 1000 * headless::kMs, [&] { ranDuringRead = true; });
  struct Case {
    std::string name;
    uint64_t msPerRead;
  } cases[] = {{(dir / "MOVIES/CUT116.AVX").string(), 700},
               {(dir / "MOVIES/OTHER.AVX").string(), 0}};
  for (const Case& c : cases) {
    int file = OpenFile(c.name.c_str(), "rb");
    ASSERT_GE(file, 0) << c.name;
    uint64_t before = b().VirtualNow();
    uint8_t bytes[1024];
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ReadFile(file, bytes, sizeof bytes), 0);
    // 3 reads × 700 ms = 2100 ms of virtual time for the slow file, none for the other.
    EXPECT_EQ(b().VirtualNow() - before, 3 * c.msPerRead * headless::kMs) << c.name;
    CloseFile(file);
  }
  EXPECT_TRUE(ranDuringRead) << "the timers and script items run while a slow read holds";
  std::string missing = (dir / "SC035.CCG").string();
  // Refused even though the file is on disk.
  EXPECT_EQ(OpenFile(missing.c_str(), "rb"), kOpenError);
  EXPECT_EQ(FileExists(missing.c_str()), 0);
  // Set to 0 ms while running, so the reads are fast again; matched here by the name's end alone.
  b().SetSlowRead({"CUT116.AVX", 0});
  std::string slow = (dir / "MOVIES/CUT116.AVX").string();
  int file = OpenFile(slow.c_str(), "rb");
  uint64_t before = b().VirtualNow();
  uint8_t bytes[16];
  EXPECT_EQ(ReadFile(file, bytes, sizeof bytes), 0);
  EXPECT_EQ(b().VirtualNow(), before) << "0 ms: the reads are fast again";
  CloseFile(file);
  SetFileErrorHandler(nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(ScenarioInputTest, TypedTextArrivesCharacterByCharacter) {
  // The clock, input, keyboard and active state must all be set up before WaitForChar can receive
  // keys.
  ASSERT_EQ(StartFrameClock(IdleForTests), 0);
  ASSERT_EQ(InitInput(IdleForTests), 0);
  ASSERT_EQ(CreateKeyboard(), 0);
  SetInputActive(1);
  Scenario s = ParseScenario("at 100ms text \"Hi 7\"\nat 1s key LCTRL+Y\n");
  ASSERT_TRUE(s.errors.empty());
  headless::ScheduleScenario(s, b(), "/tmp");
  std::string typed;
  // Four characters come from the text and one from LCTRL+Y, which arrives as 0x19.
  for (int i = 0; i < 5; ++i) typed += static_cast<char>(WaitForChar());
  EXPECT_EQ(typed, std::string("Hi 7\x19"));
  ReleaseInput();
}

TEST_F(ScenarioInputTest, FileChoosersTakeTheirAnswersInOrder) {
  Scenario s = ParseScenario(
      "chooser \"SAVEGAME/first\"\nat 10ms chooser cancel\n"
      "at 20ms chooser \"SAVEGAME/third\"\n");
  ASSERT_TRUE(s.errors.empty()) << s.errors[0];
  headless::ScheduleScenario(s, b(), "/tmp");
  // By 30 ms all three answers are queued: the first has no time, the others come at 10 ms and 20
  // ms.
  b().AdvanceTo(30 * headless::kMs);
  std::string path;
  host::Dialogs& d = *host::Get().dialogs;
  // "SAVEGAME/NAME" names a file in the run's own savegame folder.
  EXPECT_TRUE(d.ChooseFile(true, "Save", "SAVEGAME", ".SAV", path));
  EXPECT_EQ(path, host::Get().savegameFolder + "/first");
  EXPECT_FALSE(d.ChooseFile(false, "Load", "SAVEGAME", ".SAV", path));
  EXPECT_TRUE(d.ChooseFile(false, "Load", "SAVEGAME", ".SAV", path));
  EXPECT_EQ(path, host::Get().savegameFolder + "/third");
  // A fourth request finds no answer left and is cancelled, yet it still adds a transcript line,
  // making four.
  EXPECT_FALSE(d.ChooseFile(false, "Load", "SAVEGAME", ".SAV", path)) << "unanswered: cancel";
  ASSERT_EQ(b().DialogTranscript().size(), 4u);
  EXPECT_EQ(b().DialogTranscript()[0], "[chooser save] Save in SAVEGAME .SAV -> SAVEGAME/first");
}

TEST_F(ScenarioInputTest, ClicksReachTheButtonWordsForMoreThanAFrame) {
  Scenario s = ParseScenario("at 10ms mouse 100 200\nat 20ms click right\n");
  headless::ScheduleScenario(s, b(), "/tmp");
  b().Show();
  std::vector<std::pair<double, int>> seen;
  for (int i = 0; i < 100; ++i) {
    host::WinMsg m;
    while (b().NextEvent(m)) GameWindowProc(m);
    seen.emplace_back(NowMs(), input.rightButton.Load());
    // Steps of 1 ms, so each sample where the right button reads 2 counts one millisecond held.
    b().AdvanceTo(b().VirtualNow() + headless::kMs);
  }
  EXPECT_EQ(input.mouseClientX, 100);
  int heldMs = 0;
  for (auto& [t, r] : seen) heldMs += r == 2;
  EXPECT_EQ(heldMs, 60);
}

}  // namespace
