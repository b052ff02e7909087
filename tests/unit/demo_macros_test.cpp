// The demo's office scripts run in a whole session: PRE sets the evening's state, INIT counts the
// visit and starts the clock, which ticks and chimes without taking the player's control.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_output.h"
#include "frame/app_frame.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "resources/pak_archive.h"
#include "script/interpreter.h"
#include "script/macro_compiler.h"
#include "script/macros.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/session_state.h"
#include "session_fixture.h"
#include "world/scene.h"

namespace {

class DemoMacrosTest : public SessionTest {};

class DemoSoundTest : public SessionTest {
 protected:
  DemoSoundTest() { environment.audioSink = headless::AudioSink::Wav; }
};

TEST_F(DemoMacrosTest, TheOfficeClockRunsFrameByFrame) {
  struct Seen {
    int16_t visits = -1, lamp = -1, ticks = -1, chimes = -1, onFloor = -1, onDesk = -1;
    bool ambient = false, control = false;
  } seen;
  PlaySession(12000, {{11999, [&] {
                         seen.visits = GetVariableByName("VISITS");
                         seen.lamp = GetVariableByName("LAMPON");
                         seen.ticks = GetVariableByName("TICKS");
                         seen.chimes = GetVariableByName("CHIMES");
                         seen.onFloor = GetVariableByName("ONFLOOR");
                         seen.onDesk = GetVariableByName("ONDESK");
                         seen.ambient = macroTables.macros[FindMacroByName("AMBIENT")].active;
                         seen.control = gameLoop.playerHasControl && !gameLoop.controlLocked;
                       }}});
  EXPECT_EQ(seen.visits, 1);
  EXPECT_EQ(seen.lamp, 1) << "PRE: the evening starts in the office (LAST 33)";
  EXPECT_TRUE(seen.ambient);
  EXPECT_GE(seen.chimes, 1) << "ten ticks of about a second each";
  EXPECT_GE(seen.ticks, 0);
  EXPECT_LE(seen.ticks, 9);
  EXPECT_TRUE(seen.control) << "the clock is unlocked";
  EXPECT_EQ(seen.onFloor, 1) << "INIT: the floor under the window is in the walk area";
  EXPECT_EQ(seen.onDesk, 1) << "INIT: the desk's middle is in its footprint";
}

// The office's sounds: the telephone rings on channel 1 with its lock, and RANG is set only after
// the ring; the rendered sound follows the music's level when the radio is turned down.
TEST_F(DemoSoundTest, TheOfficeSoundsPlayInOrder) {
  double audioStart = NowMs();
  ASSERT_EQ(SoundInit(IdleForTests, 44100), 0);
  soundAvailable = 1;  // as WinMain sets it when the sound layer started
  config.MusicVol = 35;
  config.SFXVol = 32;
  config.TalkVol = 64;
  struct Seen {
    double ms;
    int16_t rang;
    bool ringing, locked;
  };
  std::vector<Seen> seen;
  std::vector<std::pair<double, std::function<void()>>> during;
  for (double ms = 500; ms < 6000; ms += 10)
    during.push_back(
        {ms, [&seen, ms] {
           // Footsteps play on channel 1 too: only the telephone's sample counts.
           bool phone = effects.channels[1].sample == FindSceneSoundByName("TELEFON.SND");
           seen.push_back({ms, GetVariableByName("RANG"), IsChannelPlaying(1) != 0 && phone,
                           effects.channels[1].locked != 0});
         }});
  PlaySession(9000, during);
  std::vector<int16_t> samples = b().AudioSamples();
  std::vector<std::string> trace = b().SoundTrace();
  SoundShutdown();
  soundAvailable = 0;

  double lastRing = -1;
  bool rang = false;
  for (const Seen& s : seen) {
    if (s.ringing) {
      lastRing = s.ms;
      EXPECT_TRUE(s.locked) << s.ms;
      EXPECT_EQ(s.rang, 0) << s.ms;
    }
    rang = rang || s.rang;
    if (s.rang) {
      EXPECT_GT(s.ms, lastRing);
    }
  }
  EXPECT_GT(lastRing, 0) << "the telephone rang";
  EXPECT_TRUE(rang);

  // The radio turned down to half: the level 35 becomes 17 (channel 70 to 34).
  double downMs = -1;
  for (const std::string& line : trace)
    if (line.find(" 5 volume 34") != std::string::npos && downMs < 0) downMs = std::stod(line);
  ASSERT_GT(downMs, 0);
  auto rms = [&](double fromMs, double toMs) {
    double sum = 0;
    size_t from = static_cast<size_t>((fromMs - audioStart) * 44.1) * 2;
    size_t to = static_cast<size_t>((toMs - audioStart) * 44.1) * 2;
    for (size_t i = from; i < to && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
  };
  double before = rms(downMs - 600, downMs - 20), after = rms(downMs + 20, downMs + 600);
  EXPECT_LT(after, before * 0.6) << before << " then " << after;
  EXPECT_GT(after, 0);
}

// Every scene of the generated game compiles without a problem, and together their scripts use
// every keyword of the language. INCLUDE stands only in a macro nothing can start: run, it
// would show the unknown-command line and wait for a key.
TEST(DemoKeywords, EveryKeywordIsUsedAndNoRunnableMacroIncludes) {
  namespace fs = std::filesystem;
  static std::vector<std::string> problems;
  problems.clear();
  sceneFailHandler = [](const char* message) { throw std::runtime_error(message); };
  macroProblemHandler = [](const MacroProblem& p) {
    problems.push_back(std::string(p.macro) + ":" + std::to_string(p.line) + ": " + p.text);
  };
  // MUSIC names a file of the game's folder.
  char savedRoot[sizeof dataRoot];
  std::memcpy(savedRoot, dataRoot, sizeof dataRoot);
  std::snprintf(dataRoot, sizeof dataRoot, "%s/", RV_DEMO_GAME_DIR);
  int global = OpenPak((std::string(RV_DEMO_GAME_DIR) + "/GLOBAL.PAK").c_str());
  ASSERT_GE(global, 0);
  LoadVariables(global);
  ClosePak(global);
  // The two global faces come with the session; their names are all a script needs.
  for (int set = 0; set < kFirstSceneFace; ++set)
    std::snprintf(scene.faces[set].name, sizeof scene.faces[set].name, "%s",
                  kGlobalFaces[set].person);
  const int16_t include = FindKeyword("INCLUDE")->code;
  const std::set<int16_t> starters = {
      FindKeyword("ACTIVEMACRO")->code, FindKeyword("ACTIVEMACROAT")->code,
      FindKeyword("ACTIVEMACROANIMA")->code, FindKeyword("MACRODESTRUCTOR")->code};
  std::set<int16_t> used;
  int scenes = 0;
  for (const auto& file : fs::directory_iterator(fs::path(RV_DEMO_GAME_DIR) / "ACTION")) {
    if (file.path().extension() != ".PHK") continue;
    int archive = OpenPak(file.path().string().c_str());
    ASSERT_GE(archive, 0) << file.path();
    std::string sceneFile;
    for (const PakEntry& e : pakArchives[archive].directory) {
      std::string name = e.name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".CCG") sceneFile = name;
    }
    ASSERT_FALSE(sceneFile.empty()) << file.path();
    sceneArchive = archive;
    try {
      LoadScene(sceneFile.c_str());
    } catch (const std::runtime_error& stop) {
      ADD_FAILURE() << sceneFile << " does not load: " << stop.what();
    }
    ++scenes;
    // The macros some command starts; the others start only by their names' own rules.
    std::set<std::string> started;
    for (int i = 0; i < macroTables.commandCount; ++i) {
      const Command& c = macroTables.commands[i];
      used.insert(c.code);
      if (starters.count(c.code)) started.insert(c.text1);
    }
    for (int m = 0; m < macroTables.macroCount; ++m) {
      const Macro& macro = macroTables.macros[m];
      std::string name = macro.name;
      bool runnable = started.count(name) || name == "PRE" || name == "INIT" ||
                      name.find('-') != std::string::npos || name.rfind("CO", 0) == 0 ||
                      name.rfind("~", 0) == 0;
      for (int i = macro.first; runnable && i < macro.first + macro.count; ++i)
        EXPECT_NE(macroTables.commands[i].code, include)
            << sceneFile << ": macro " << name << " can run and holds INCLUDE";
    }
    ClosePak(archive);
    sceneArchive = -1;
  }
  sceneFailHandler = nullptr;
  macroProblemHandler = nullptr;
  std::memcpy(dataRoot, savedRoot, sizeof dataRoot);
  EXPECT_GE(scenes, 7);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << problems[0];
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    const Keyword* k = KeywordOfCode(code);
    if (k && !used.count(k->code)) missing += std::string(" ") + k->keyword;
  }
  EXPECT_EQ(missing, "") << "keywords no demo script uses";
}

}  // namespace
