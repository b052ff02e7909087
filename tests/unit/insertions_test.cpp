// Insertions: B.ICS and "GLOBAL.ICS" read from small archives, with the limits that stop a scene;
// and the persons' insertions played by RUNINSERTION and INITFIRST through the game loop's step.
#include "world/insertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/stepping.h"
#include "formats/pak_format.h"
#include "formats/text_scramble.h"
#include "io_fixture.h"
#include "platform/game_clock.h"
#include "resources/pak_archive.h"
#include "walker_fixture.h"

namespace {

struct Stop {
  std::string message;
};

std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleBytes(bytes.data(), bytes.size());
  return bytes;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class InsertionLoadTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    sceneFailHandler = [](const char* message) { throw Stop{message}; };
    scene.soundCount = 2;
    std::strcpy(scene.sounds[0].name, "KROK1.SND");
    std::strcpy(scene.sounds[1].name, "WAVE.SND");
  }
  void TearDown() override {
    sceneFailHandler = nullptr;
    scene.soundCount = 0;
    scene.sounds[0] = SceneSound{};
    scene.sounds[1] = SceneSound{};
    CloseAllPaks();
    sceneArchive = -1;
    globalArchives.globalPak = -1;
    insertions.stepCount = insertions.groupCount = 0;
    IoTest::TearDown();
  }
  // An empty text is an archive without the member.
  int Pack(const std::string& member, const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    std::vector<PakItem> items = {{"OTHER.TXT", {'x'}}};
    if (!text.empty()) items.push_back({member, Scrambled(text)});
    EXPECT_TRUE(WritePak(items, bytes, error)) << error;
    return OpenPak(Write("I" + std::to_string(++packs_) + ".PAK", bytes).c_str());
  }
  // The message the load stopped with, or "" when it went through.
  std::string Load(const std::string& text) {
    sceneArchive = Pack("SC001.ICS", text);
    try {
      LoadInsertions("SC001.ICS");
    } catch (const Stop& stop) {
      return stop.message;
    }
    return "";
  }
  void Global(const std::string& text) { globalArchives.globalPak = Pack("GLOBAL.ICS", text); }
  int packs_ = 0;
};

const InsertionGroup& Group(int i) {
  return insertions.groups[i];
}
const InsertionStep& Step(int i) {
  return insertions.steps[i];
}

TEST_F(InsertionLoadTest, GroupsStepsAndEffects) {
  ASSERT_EQ(Load("[wave] a.pbm 1 2 3 4 5 6 7 EFFECT wave 3 9 40 b.pbm -1 -2 -3 1000 0 0 0\n"
                 "[EMPTY]\n"
                 "[SIT] EFFECT krok1 0 0 10 [LAST] c.pbm 0 0 0 0 0 0 0 d.pbm 0 0"),
            "");
  ASSERT_EQ(insertions.groupCount, 4);
  // Lower-case names in B.ICS are read in upper case.
  EXPECT_STREQ(Group(0).name, "WAVE");
  EXPECT_EQ(Group(0).first, 0);
  EXPECT_EQ(Group(0).count, 2);
  EXPECT_STREQ(Step(0).name, "A.PBM");
  EXPECT_EQ(Step(0).dxLeft, 1);
  EXPECT_EQ(Step(0).shadow2Y, 7);
  EXPECT_EQ(Step(0).effectSound, -1);
  // An EFFECT belongs to the step after it: the sound's number, the channel and the volume.
  EXPECT_EQ(Step(1).effectSound, 1);
  EXPECT_EQ(Step(1).effectChannel, 3);
  EXPECT_EQ(Step(1).effectVolume, 40);
  EXPECT_EQ(Step(1).shadowX, 1000);
  // A group without steps; an EFFECT right before a header attaches to nothing.
  EXPECT_EQ(Group(1).count, 0);
  EXPECT_EQ(Group(2).count, 0);
  EXPECT_EQ(Group(3).first, 2);
  // The text ends inside the second step: it is dropped.
  EXPECT_EQ(Group(3).count, 1);
  EXPECT_EQ(Step(2).effectSound, -1);
  EXPECT_EQ(insertions.stepCount, 3);
  EXPECT_EQ(Step(3).effectSound, -1);  // the record after the last step
}

TEST_F(InsertionLoadTest, FilesThatStopTheScene) {
  std::string step = "X.PBM 0 0 0 0 0 0 0\n";
  std::string groups;
  for (int i = 0; i < 60; ++i) groups += "[G" + std::to_string(i) + "] ";
  struct Case {
    std::string text, message;
  } cases[] = {
      {"[A] EFFECT DOOR 1 0 40 X.PBM 0 0 0 0 0 0 0", "No SOUND DOOR in INS file\n"},
      {"[A] " + Repeat(step, 1000), "Too many lines in INS file\n"},
      {groups, "Too many insertions in INS file\n"},
      {"A.PBM 0 0 0 0 0 0 0", "Bad insertion A.PBM in SC001.ICS file\n"},
      {"[ X.PBM 0 0 0 0 0 0 0", "Bad insertion [ in SC001.ICS file\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.text), c.message) << c.text.substr(0, 40);
  // 999 steps and 59 groups fit.
  EXPECT_EQ(Load("[A] " + Repeat(step, 999)), "");
  EXPECT_EQ(insertions.stepCount, 999);
  groups.clear();
  for (int i = 0; i < 59; ++i) groups += "[G" + std::to_string(i) + "] ";
  EXPECT_EQ(Load(groups), "");
  EXPECT_EQ(insertions.groupCount, 59);
  // A missing member is a scene without insertions.
  EXPECT_EQ(Load(""), "");
  EXPECT_EQ(insertions.groupCount, 0);
}

TEST_F(InsertionLoadTest, GlobalMovesAfterTheScenesSteps) {
  std::string effects;
  for (int i = 0; i < 11; ++i)
    effects += "EFFECT E" + std::to_string(i) + ".WAV 1 0 50 S.PBM 0 0 0 0 0 0 0 ";
  Global(
      "[OTHER] O.PBM 0 0 0 0 0 0 0\n"
      "[PICKUP] EFFECT grab.wav 0 0 60 p1.pbm 5 6 7 8 9 10 11 P2.PBM 0 0 0 0 0 0 0 "
      "EFFECT drop.wav 2 0 30 P3.PBM 0 0 0 0 0 0 0\n"
      "[MANY] " +
      effects + "\n[LAST]");
  ASSERT_EQ(Load("[WAVE] A.PBM 0 0 0 0 0 0 0"), "");
  LoadGlobalInsertion("PICKUP");
  const InsertionGroup& g = Group(kMaxInsertionGroups);
  EXPECT_EQ(g.first, 1);
  EXPECT_EQ(g.count, 3);
  // Read as written; the effects are names 0 and 1.
  EXPECT_STREQ(Step(1).name, "p1.pbm");
  EXPECT_EQ(Step(1).effectSound, 0);
  EXPECT_EQ(Step(1).effectChannel, 0);
  EXPECT_EQ(Step(3).effectSound, 1);
  EXPECT_STREQ(insertions.globalEffects[0], "grab.wav");
  EXPECT_STREQ(insertions.globalEffects[1], "drop.wav");
  EXPECT_EQ(insertions.stepCount, 1);  // the scene's steps stay the scene's

  // An eleventh effect is ignored: its step plays nothing.
  LoadGlobalInsertion("MANY");
  EXPECT_EQ(Group(kMaxInsertionGroups).count, 11);
  EXPECT_EQ(Step(1 + 9).effectSound, 9);
  EXPECT_EQ(Step(1 + 10).effectSound, -1);

  // A missing group has no steps; a missing file changes nothing.
  LoadGlobalInsertion("NONE");
  EXPECT_EQ(Group(kMaxInsertionGroups).count, 0);
  LoadGlobalInsertion("PICKUP");
  Global("");
  LoadGlobalInsertion("OTHER");
  EXPECT_EQ(Group(kMaxInsertionGroups).count, 3);
  globalArchives.globalPak = -1;
  LoadGlobalInsertion("OTHER");
  EXPECT_EQ(Group(kMaxInsertionGroups).count, 3);
}

TEST_F(InsertionLoadTest, AGlobalMoveAfterAFullScene) {
  Global("[LONG] " + Repeat("S.PBM 0 0 0 0 0 0 0 ", kMaxGlobalSteps + 5));
  ASSERT_EQ(Load("[A] " + Repeat("X.PBM 0 0 0 0 0 0 0\n", 999)), "");
  LoadGlobalInsertion("LONG");
  // The append stops where the room ends; the record after the last step keeps its place.
  EXPECT_EQ(Group(kMaxInsertionGroups).first, 999);
  EXPECT_EQ(Group(kMaxInsertionGroups).count, kMaxGlobalSteps);
  EXPECT_EQ(Step(kInsertionStepRoom - 1).effectSound, -1);
}

class InsertionPlayTest : public WalkerTest {
 protected:
  void SetUp() override {
    WalkerTest::SetUp();
    sceneDataArchive = -1;
    insertions = InsertionTables{};
    ResetInsertionPlays();
    // [WAVE]: three steps; [NONE]: no steps.
    insertions.groupCount = 2;
    std::strcpy(insertions.groups[0].name, "WAVE");
    insertions.groups[0].first = 0;
    insertions.groups[0].count = 3;
    std::strcpy(insertions.groups[1].name, "NONE");
    insertions.groups[1].first = 3;
    insertions.stepCount = 3;
    for (int i = 0; i < 3; ++i) std::strcpy(insertions.steps[i].name, "W.PBM");
    for (int i = 0; i < 2; ++i) gameClock.personStepTimers[i] = 0;
  }
  void TearDown() override {
    insertions = InsertionTables{};
    ResetInsertionPlays();
    WalkerTest::TearDown();
  }
  // One frame of the persons' insertions, with the timers run out.
  static void Frame() {
    for (int i = 0; i < 2; ++i) gameClock.personStepTimers[i] = 0;
    StepPersonActions();
  }
};

TEST_F(InsertionPlayTest, RunInsertionPlaysEveryStepUpwardsThenResumesItsOwner) {
  Compile("[A] RUNINSERTION ANNA wave 1.0 1 -\nLET X 5");
  ResetMacroStates();
  ActivateMacro("A");
  RunMacroStep(0);
  const InsertionPlay& p = insertionPlays[0];
  ASSERT_TRUE(p.playing);
  EXPECT_EQ(p.facing, -1);
  EXPECT_EQ(macroTables.macros[0].pendingActions, 1);
  EXPECT_TRUE(macroTables.macros[0].suspended);
  // No data archive: nothing is drawn, the steps advance.
  for (int step = 1; step <= 3; ++step) {
    Frame();
    EXPECT_EQ(p.step, step);
    EXPECT_TRUE(p.playing);
  }
  Frame();  // past the last step: the end
  EXPECT_FALSE(p.playing);
  EXPECT_EQ(walkers.persons[0].inAction, 0);
  EXPECT_EQ(macroTables.macros[0].pendingActions, 0);
}

TEST_F(InsertionPlayTest, EmptyAndUnknownGroups) {
  Compile("[A] RUNINSERTION ANNA NONE 1.0 0 -\n[B] RUNINSERTION ANNA NOSUCH 1.0 0 -");
  ResetMacroStates();
  ActivateMacro("B");
  RunMacroStep(1);
  // An unknown name does nothing and does not wait.
  EXPECT_FALSE(insertionPlays[0].playing);
  EXPECT_EQ(macroTables.macros[1].pendingActions, 0);
  ActivateMacro("A");
  RunMacroStep(0);
  EXPECT_EQ(macroTables.macros[0].pendingActions, 1);
  Frame();  // an empty group ends at its first step
  EXPECT_FALSE(insertionPlays[0].playing);
  EXPECT_EQ(macroTables.macros[0].pendingActions, 0);
}

TEST_F(InsertionPlayTest, InitFirstShowsOneStepAndOnlyTheFirstWalkerConsumesTheMark) {
  Compile("[A] INITFIRST ANNA WAVE 0\nINITFIRST BOB WAVE 0");
  ResetMacroStates();
  ActivateMacro("A");
  RunMacroStep(0);
  RunMacroStep(0);
  EXPECT_EQ(macroTables.macros[0].pendingActions, 0);
  EXPECT_TRUE(insertions.firstStepOnly);
  Frame();
  // ANNA is stepped first: one step, then she stands; BOB plays on.
  EXPECT_FALSE(insertionPlays[0].playing);
  EXPECT_EQ(insertionPlays[0].step, 1);
  EXPECT_TRUE(insertionPlays[1].playing);
  EXPECT_EQ(insertionPlays[1].step, 1);
  EXPECT_FALSE(insertions.firstStepOnly);
}

}  // namespace
