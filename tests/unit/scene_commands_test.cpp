// The scene commands over a fixture scene: an anima of four 16-bit frames with two REC tracks
// (2 4 3, and an empty one) on an entry with a sprite, run by compiled macros and stepped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "anim/animas.h"
#include "anim/faces.h"
#include "anim/hero_draw.h"
#include "anim/scene_refresh.h"
#include "anim/stepping.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "macro_fixture.h"
#include "platform/game_clock.h"
#include "script/dialogue.h"
#include "script/game_loop_state.h"
#include "script/interpreter.h"
#include "script/scene_commands.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/scene_loop.h"

namespace {

// The fixture anima has this many 16-bit frames; SetUp fills them and Shown() searches them, so a
// frame index outside 0..3 is out of range.
constexpr int kFrames = 4;

// Three named entries (FLAG, DESK, GLASS), each with an 8 x 8 solid picture and a sprite, plus
// anima 0 on FLAG; every picture has its own colour, so a test can tell which one a sprite shows
// by comparing pointers or pixels.
class SceneCommandTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    ASSERT_TRUE(StartTestDisplay());
    // The names are how the compiled macro commands find the entries; index 0 is FLAG, the anima's
    // entry.
    Name(scene.entries, scene.view.entryCount, {"FLAG", "DESK", "GLASS"});
    for (int i = 0; i < 3; ++i) {
      SceneEntry& e = scene.entries[i];
      e.kind = 16;
      // Colour 0x1000 + i makes DESK's pixel 0x1001, which the brightness test checks to prove a
      // 16-bit entry was left unchanged.
      e.picture16 = Solid(8, 8, static_cast<uint16_t>(0x1000 + i));
      // All three sprites take the same arguments, so their order in the sprite list is not
      // assumed anywhere; the EOVERE test sorts by FindSprite instead.
      e.sprite = CreateSprite(e.picture16.get(), 10, 16.0f, 0, 0, 1016, 480, 0);
    }
    // The cursor's sprite lies last, as in the game.
    cursor_ = Solid(2, 2, 1);
    // The cursor sprite's id is not kept; only its place after the entries' sprites matters.
    CreateSprite(cursor_.get(), kCursorDepth, 16.0f, 0, 0, 1016, 480, 0);
    // Anima 0 drives entry 0, so its frames appear on FLAG's sprite.
    Anima& a = scene.animas[0];
    a.entry = 0;
    a.kind = 16;
    a.frameCount = kFrames;
    for (int f = 0; f < kFrames; ++f) {
      a.frames[f].picture16 = Solid(4, 4, static_cast<uint16_t>(0x2000 + f));
      // The frame's picture points into its own picture16, which the frame owns; Shown() matches
      // the sprite's picture against these pointers.
      a.frames[f].picture = a.frames[f].picture16.get();
    }
    // Track 0 holds 2 4 3, which name frames 1, 3 and 2, since SETANIMAFRAME shows a value of 4
    // naming frame 3; track 1 is empty, which ends a run at once.
    a.trackCount = 2;
    a.trackLength[0] = 3;
    a.tracks[0][0] = 2;
    a.tracks[0][1] = 4;
    a.tracks[0][2] = 3;
    a.trackLength[1] = 0;
    // Resetting after the anima is built leaves it stopped with no effects, which the
    // refused-command and effect tests rely on.
    ResetAnimasForScene();
    ResetMacroStates();
    // The loop flags are cleared so a scene change, movie or GOTOSCENE from an earlier test can't
    // leak in; an empty lastGotoScene makes GAMEOVER's CONTINUE stay put.
    gameLoop.scriptsPaused = 0;
    gameLoop.sceneChangeRequested = gameLoop.movieRequested = 0;
    gameLoop.lastGotoScene[0] = 0;
  }
  // The anima, entries, hooks and sprites are reset before the base teardown, so hooks that point
  // at a test's statics never outlive it.
  void TearDown() override {
    scene.animas[0] = Anima{};
    for (SceneEntry& e : scene.entries) e = SceneEntry{};
    sceneCommandHooks = SceneCommandHooks{};
    ClearSprites();
    ResetMacroStates();
    MacroTest::TearDown();
  }
  static Picture16Ptr Solid(uint16_t w, uint16_t h, uint16_t colour) {
    Picture16Ptr p = NewPicture16(w, h);
    for (int i = 0; i < w * h; ++i) p->Pixels()[i] = colour;
    return p;
  }
  // Compiles the source and runs macro `name` one step.
  static void Run(const std::string& source, const char* name = "A") {
    // Only the macro's first step runs; a source with more lines needs further RunMacroStep calls,
    // as the SETANIMAFRAME and GOTOSCENE tests make.
    Compile(source);
    // Resetting here drops the states of macros from an earlier Run, so lastActivated is the one
    // just compiled.
    ResetMacroStates();
    ActivateMacro(name);
    RunMacroStep(lastActivated);
  }
  // The frame the anima's sprite shows, -1 for another picture.
  static int Shown() {
    // FindSprite turns the entry's sprite id into an index in spriteList.sprites.
    const Sprite& s = spriteList.sprites[FindSprite(scene.entries[0].sprite)];
    for (int f = 0; f < kFrames; ++f)
      if (s.picture == scene.animas[0].frames[f].picture) return f;
    return -1;
  }
  // Steps the animas n times and answers the frames shown.
  static std::vector<int> Steps(int n) {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) {
      // The loop stops once the anima has stopped, so a one-shot run gives fewer than n frames;
      // mode 1 gives four from six steps.
      if (scene.animas[0].stopped) break;
      // Zeroing the anima's frame timer makes each StepAnimas call advance a frame, whatever the
      // clock says.
      gameClock.animaFrameTimers[0] = 0;
      StepAnimas();
      shown.push_back(Shown());
    }
    return shown;
  }
  static const Macro& M(int m = 0) { return macroTables.macros[m]; }
  Picture16Ptr cursor_;
};

// The second number after FLAG picks the direction (1 runs backward), the fourth the mode (1 once,
// 2 repeating, 3 and 4 the same over the track the fifth names); for example, "1 0 3 0 -" runs 2 4
// 3 backward as 3 4 2, showing frames 2, 3 and 1.
TEST_F(SceneCommandTest, AnimaModesShowTheirFramesAndTellTheOwnerOnce) {
  struct Case {
    const char* command;
    std::vector<int> shown;  // within 6 steps
    bool runsOn;             // still running after them
    bool counted;            // the macro waited and was told
  } cases[] = {
      {"ANIMA FLAG 0 0 1 -", {0, 1, 2, 3}, false, true},
      {"ANIMA FLAG 1 0 1 -", {3, 2, 1, 0}, false, true},
      {"ANIMA FLAG 0 0 2 -", {0, 1, 2, 3, 0, 1}, true, false},
      {"ANIMA FLAG 1 0 2 +", {3, 2, 1, 0, 3, 2}, true, false},
      {"ANIMA FLAG 0 0 3 0 -", {1, 3, 2}, false, true},
      {"ANIMA FLAG 1 0 3 0 -", {2, 3, 1}, false, true},
      {"ANIMA FLAG 0 0 4 0 -", {1, 3, 2, 1, 3, 2}, true, false},
      // Backward, a repeating track starts again at its last place.
      {"ANIMA FLAG 1 0 4 0 +", {2, 3, 1, 2, 3, 1}, true, false},
      {"ANIMA FLAG 0 0 3 1 -", {}, false, true},  // an empty track ends at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ResetAnimasForScene();
    Run(std::string("[A] ") + c.command);
    // Right after the step, the macro waits only on a counted run that has frames; the empty track
    // ends before it can wait.
    EXPECT_EQ(M().suspended != 0, c.counted && !c.shown.empty());
    EXPECT_EQ(Steps(6), c.shown);
    EXPECT_EQ(!scene.animas[0].stopped, c.runsOn);
    // Told exactly once: no action left, never below none, the macro runs on.
    EXPECT_EQ(M().pendingActions, c.runsOn && c.counted ? 1 : 0);
    EXPECT_EQ(M().suspended != 0, c.runsOn && c.counted);
  }
}

// Each command is refused: modes 5, 6, 7 and 0, tracks 15 and 2 (trackCount is 2), or the unknown
// entry NOPE; the anima stays stopped and the macro runs on unsuspended.
TEST_F(SceneCommandTest, RefusedAndStreamStartsDoNothingAndLeaveTheMacroRunning) {
  for (const char* command :
       {"ANIMA FLAG 0 0 5 0 -", "ANIMA FLAG 0 0 6 0 -", "ANIMA FLAG 1 0 5 0 -",
        "ANIMA FLAG 0 0 7 -", "ANIMA FLAG 0 0 0 -", "ANIMA FLAG 0 0 3 15 -", "ANIMA FLAG 0 0 3 2 -",
        "ANIMA NOPE 0 0 1 -"}) {
    SCOPED_TRACE(command);
    ResetAnimasForScene();
    Run(std::string("[A] ") + command);
    EXPECT_TRUE(scene.animas[0].stopped);
    EXPECT_EQ(M().pendingActions, 0);
    EXPECT_FALSE(M().suspended);
    EXPECT_TRUE(M().active);
  }
}

// A starts a counted run and B restarts it one frame in; A's wait must end then, or A would be
// left waiting for a run it no longer owns.
TEST_F(SceneCommandTest, ARestartEndsTheActionOfTheMacroThatStartedTheRunBefore) {
  Compile("[A] ANIMA FLAG 0 0 1 -\n[B] ANIMA FLAG 0 0 1 -");
  ResetMacroStates();
  ActivateMacro("A");
  RunMacroStep(0);
  ASSERT_TRUE(M(0).suspended);
  Steps(1);
  ActivateMacro("B");
  RunMacroStep(1);
  EXPECT_FALSE(M(0).suspended);
  EXPECT_EQ(M(0).pendingActions, 0);
  EXPECT_TRUE(M(1).suspended);
  // B's run shows 0 1 2 3 in full, so the restart begins again from the first frame rather than
  // where A's run was.
  EXPECT_EQ(Steps(6), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(M(1).suspended);
  EXPECT_EQ(M(0).pendingActions, 0);
  EXPECT_EQ(M(1).pendingActions, 0);
}

// STOP then CONT resumes where it stopped (0 1, then 2 3); NEG marks the anima so the next CONT is
// swallowed and the mark cleared; AT stops the run once frame 2 is shown.
TEST_F(SceneCommandTest, StopAndContinueResumeUnlessMarked) {
  Compile(
      "[GO] ANIMA FLAG 0 0 2 +\n[STOP] STOPANIMA FLAG\n[CONT] CONTINUEANIMA FLAG\n"
      "[NEG] STOPANIMANEG FLAG\n[AT] STOPANIMAFRAME FLAG 2");
  auto run = [](const char* name) {
    ActivateMacro(name);
    RunMacroStep(lastActivated);
  };
  ResetMacroStates();
  run("GO");
  EXPECT_EQ(Steps(2), (std::vector<int>{0, 1}));
  run("STOP");
  EXPECT_TRUE(scene.animas[0].stopped);
  run("CONT");
  EXPECT_EQ(Steps(2), (std::vector<int>{2, 3}));
  run("STOP");
  run("NEG");
  run("CONT");
  EXPECT_TRUE(scene.animas[0].stopped);  // the mark held it
  run("CONT");                           // and was cleared
  // The repeating run wraps from frame 3 back to 0 after the second CONT.
  EXPECT_EQ(Steps(1), (std::vector<int>{0}));
  run("AT");
  EXPECT_EQ(Steps(6), (std::vector<int>{1, 2}));
  EXPECT_TRUE(scene.animas[0].stopped);
  EXPECT_EQ(scene.animas[0].currentFrame, 2);
}

// The stop at a frame ends a counted run there, and the macro that waited for it runs on.
TEST_F(SceneCommandTest, AStopAtAFrameTellsTheOwner) {
  // AT's stop at frame 1 cuts A's counted run short after frames 0 and 1; A's wait must still be
  // released.
  Compile("[A] ANIMA FLAG 0 0 1 -\n[AT] STOPANIMAFRAME FLAG 1");
  ResetMacroStates();
  ActivateMacro("A");
  RunMacroStep(0);
  ASSERT_TRUE(M(0).suspended);
  ActivateMacro("AT");
  RunMacroStep(lastActivated);
  EXPECT_EQ(Steps(6), (std::vector<int>{0, 1}));
  EXPECT_TRUE(scene.animas[0].stopped);
  EXPECT_FALSE(M(0).suspended);
  EXPECT_EQ(M(0).pendingActions, 0);
}

// Run steps only the ANIMA line; the RunMacroStep(0) that follows runs SETANIMAFRAME, which sets
// position 1: for a 16-bit anima that is the frame itself, and for an 8-bit one over the track it
// is the value 4, naming frame 3.
TEST_F(SceneCommandTest, SetAnimaFrameByKindAndMode) {
  struct Case {
    int16_t kind;
    const char* start;
    int16_t frame;  // after SETANIMAFRAME FLAG 0 1
  } cases[] = {
      {16, "ANIMA FLAG 0 0 2 +", 1},  // 16-bit: the position is the frame
      {16, "ANIMA FLAG 0 0 4 0 +", 1},
      {8, "ANIMA FLAG 0 0 2 +", 1},
      {8, "ANIMA FLAG 0 0 4 0 +", 3},  // the track's value 4 names frame 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " kind " + std::to_string(c.kind));
    // The kind is left at 8 by the last case, and its frame 3 is what the out-of-range check below
    // expects to stay.
    scene.animas[0].kind = c.kind;
    Run(std::string("[A] ") + c.start + "\nSETANIMAFRAME FLAG 0 1");
    RunMacroStep(0);
    EXPECT_EQ(scene.animas[0].currentFrame, c.frame);
  }
  // Out of range: nothing changes.
  Run("[A] SETANIMAFRAME FLAG 0 9");
  EXPECT_EQ(scene.animas[0].currentFrame, 3);
  Run("[A] SHOWANIMAFRAME FLAG 2");
  EXPECT_EQ(Shown(), 2);
  // Frame 4 is past the last index, 3, so the sprite keeps frame 2.
  Run("[A] SHOWANIMAFRAME FLAG 4");
  EXPECT_EQ(Shown(), 2);
}

// There is one more ANIMAEFFECT line than kMaxAnimaEffects, and each RunMacroStep runs one line,
// so the last add must be refused while the first is kept.
TEST_F(SceneCommandTest, AnimaEffectsAreHeldToThirty) {
  std::string source = "[A]";
  for (int i = 0; i < kMaxAnimaEffects + 1; ++i)
    source += "\nANIMAEFFECT FLAG 0 1 ZEGAR.SND 0 0 40";
  Compile(source);
  ResetMacroStates();
  ActivateMacro("A");
  for (int i = 0; i < kMaxAnimaEffects + 1; ++i) RunMacroStep(0);
  EXPECT_EQ(scene.animas[0].effectCount, kMaxAnimaEffects);
  EXPECT_EQ(scene.animas[0].effects[0].channel, 0);
  EXPECT_EQ(scene.animas[0].effects[0].volume, 40);
  ResetAnimasForScene();
  EXPECT_EQ(scene.animas[0].effectCount, 0);
}

TEST_F(SceneCommandTest, DarknessIsClampedAndUnfiniteIgnored) {
  struct Case {
    const char* f;
    int16_t level;
  } cases[] = {{"0.5", 16}, {"0.99", 31}, {"2", 32}, {"-1", 0}, {"nan", 0}, {"1", 32}};
  for (const Case& c : cases) {
    Run(std::string("[A] SETDARKNESSANIMA FLAG ") + c.f);
    EXPECT_EQ(scene.animas[0].darkness, c.level) << c.f;
  }
}

// --- Entries ------------------------------------------------------------------------------

TEST_F(SceneCommandTest, EntryPlacesAndWhetherTheSpriteFollows) {
  // EX and EY are read by the *EX *EY operands.
  AddVariable("EX", 70);
  AddVariable("EY", 80);
  struct Case {
    const char* command;
    bool converted;
    int16_t x, y;              // the entry's place after
    int16_t spriteX, spriteY;  // the sprite's place after
  } cases[] = {
      {"SETPOSITIONE DESK 10 20", false, 10, 20, 10, 20},
      {"SETPOSITIONE DESK *EX *EY", false, 70, 80, 70, 80},
      {"SETPOSITIONE DESK 10 20", true, 10, 20, 5, 5},
      {"SETPOSITIONE DESK 0 500", true, 0, 500, 0, 500},
      {"SETPOSITIONEV DESK 30 40", true, 30, 40, 30, 40},
      {"MOVEE DESK 3 4", false, 8, 9, 8, 9},
      {"MOVEE DESK 3 4", true, 8, 9, 5, 5},
      {"MOVEEP DESK 3 4", false, 8, 9, 5, 5},
  };
  // Each case starts the entry and its sprite at 5, 5, so MOVEE's 3 4 gives 8, 9; a converted
  // entry's sprite stays at 5, 5 except in the cases listed with other places.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SceneEntry& e = scene.entries[1];
    e.converted = c.converted;
    e.x = e.y = 5;
    MoveSprite(e.sprite, 5, 5);
    Run(std::string("[A] ") + c.command);
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.y, c.y);
    const Sprite& s = spriteList.sprites[FindSprite(e.sprite)];
    EXPECT_EQ(s.x, c.spriteX);
    EXPECT_EQ(s.y, c.spriteY);
  }
}

TEST_F(SceneCommandTest, SceneThirtyEightsPlaceClearsTheTalk) {
  // These are statics because a lambda with no captures, which is all a plain function pointer
  // like talkEndHook can hold, can still reach them.
  static int ended;
  ended = 0;
  void (*saved)() = talkEndHook;
  talkEndHook = [] { ++ended; };
  dialogue.talking = true;
  // Of the four moves, over scenes 37 and 38, only one ends the talk; with no talk running, the
  // same move ends nothing.
  for (int16_t number : {37, 38}) {
    gameLoop.sceneNumber = number;
    Run("[A] SETPOSITIONE DESK 160 120");
    Run("[A] SETPOSITIONE DESK 160 121");
  }
  EXPECT_EQ(ended, 1);
  dialogue.talking = false;
  Run("[A] SETPOSITIONE DESK 160 120");
  EXPECT_EQ(ended, 1);
  talkEndHook = saved;
  gameLoop.sceneNumber = 0;
}

// Moving the front sprite to just after the back one puts it at the back's index plus one; moving
// it after the middle one, which it is already after, leaves the middle one where it is.
TEST_F(SceneCommandTest, EOverEBringsTheFirstJustAfterTheSecond) {
  // Entries FLAG, DESK and GLASS by their sprites' places in the list, front to back.
  std::vector<int> order = {0, 1, 2};
  std::sort(order.begin(), order.end(), [](int a, int b) {
    return FindSprite(scene.entries[a].sprite) < FindSprite(scene.entries[b].sprite);
  });
  const char* names[] = {"FLAG", "DESK", "GLASS"};
  int first = order[0], last = order[2], middle = order[1];
  Run(std::string("[A] EOVERE ") + names[first] + " " + names[last]);
  EXPECT_EQ(FindSprite(scene.entries[first].sprite), FindSprite(scene.entries[last].sprite) + 1);
  int before = FindSprite(scene.entries[middle].sprite);
  Run(std::string("[A] EOVERE ") + names[first] + " " + names[middle]);  // already after it
  EXPECT_EQ(FindSprite(scene.entries[middle].sprite), before);
}

// The cases run in turn on the same palette, so each scales the one before: green 32 times 1.5 is
// 48, then 48 times 0.5 is 24; "inf" leaves the 0.5 result as it is, and each 5-6-5 field is held
// to its own top, so red 31 times 1.5 stays 31.
TEST_F(SceneCommandTest, BrightnessEScalesEachPartWithinItsField) {
  SceneEntry& e = scene.entries[1];
  Picture8Ptr p = NewPicture8(2, 2);
  // A part at its field's top, one in the middle, one low, and colour 0.
  p->colours[1] = static_cast<uint16_t>(31 << 11 | 32 << 5 | 2);
  p->colours[2] = static_cast<uint16_t>(1 << 11 | 63 << 5 | 31);
  p->colours[127] = static_cast<uint16_t>(10 << 11 | 10 << 5 | 10);
  e.picture8 = std::move(p);
  // DESK's 16-bit picture is moved aside so the command finds the palette, and it is put back for
  // the last check.
  Picture16Ptr kept = std::move(e.picture16);
  struct Case {
    const char* f;
    uint16_t c1, c2, c127;
  } cases[] = {
      {"1.5", 31 << 11 | 48 << 5 | 3, 1 << 11 | 63 << 5 | 31, 15 << 11 | 15 << 5 | 15},
      {"0.5", 15 << 11 | 24 << 5 | 1, 1 << 11 | 31 << 5 | 15, 7 << 11 | 7 << 5 | 7},
      {"inf", 15 << 11 | 24 << 5 | 1, 1 << 11 | 31 << 5 | 15, 7 << 11 | 7 << 5 | 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    Run(std::string("[A] BRIGHTNESSE DESK ") + c.f);
    EXPECT_EQ(e.picture8->colours[0], 0);
    EXPECT_EQ(e.picture8->colours[1], c.c1);
    EXPECT_EQ(e.picture8->colours[2], c.c2);
    EXPECT_EQ(e.picture8->colours[127], c.c127);
  }
  // A 16-bit entry has no palette: unchanged.
  e.picture8.reset();
  e.picture16 = std::move(kept);
  Run("[A] BRIGHTNESSE DESK 0.5");
  EXPECT_EQ(e.picture16->Pixels()[0], 0x1001);
}

// A value that is not finite leaves the brightness as it was, and a negative one sets it to 0; the
// saved value is restored at the end.
TEST_F(SceneCommandTest, BrightnessIgnoresUnfiniteAndTakesNegativeAsZero) {
  float saved = baseBrightness;
  Run("[A] BRIGHTNESS 0.75");
  EXPECT_FLOAT_EQ(baseBrightness, 0.75f);
  Run("[A] BRIGHTNESS nan");
  EXPECT_FLOAT_EQ(baseBrightness, 0.75f);
  Run("[A] BRIGHTNESS -2");
  EXPECT_FLOAT_EQ(baseBrightness, 0.0f);
  baseBrightness = saved;
}

// DESK's red picture is blended over the blue background at the given level and shown on GLASS's
// sprite at 12, 4: 0 gives the background, 32 gives the source, and 40 is held at 32.
TEST_F(SceneCommandTest, SetPositionEMixBlendsOverTheBackgroundWithinItsPicture) {
  scene.view.background = Solid(64, 32, 0x001F);
  SceneEntry& from = scene.entries[1];
  from.picture16 = Solid(8, 8, 0xF800);
  from.picture16->Pixels()[0] = 0;  // a transparent pixel stays transparent
  struct Case {
    const char* level;
    uint16_t pixel;
  } cases[] = {
      {"0", 0x001F}, {"16", BlendColour(0xF800, 0x001F, 16)}, {"32", 0xF800}, {"40", 0xF800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Run(std::string("[A] SETPOSITIONEMIX DESK ") + c.level + " 12 4 GLASS");
    const Sprite& s = spriteList.sprites[FindSprite(scene.entries[2].sprite)];
    const auto* shown = static_cast<const Picture16*>(s.picture);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(s.x, 12);
    EXPECT_EQ(s.y, 4);
    EXPECT_EQ(shown->width, 8);
    EXPECT_EQ(shown->Pixels()[1], c.pixel);
    EXPECT_EQ(shown->Pixels()[0], 0);
  }
  // A larger source than GLASS's own 8 x 8 picture goes into a picture of its own.
  from.picture16 = Solid(20, 10, 0xF800);
  // A 20 x 10 source can't fit GLASS's 8 x 8 picture, so the blend goes into a new picture 20
  // wide.
  Run("[A] SETPOSITIONEMIX DESK 32 0 0 GLASS");
  const Sprite& s = spriteList.sprites[FindSprite(scene.entries[2].sprite)];
  EXPECT_NE(s.picture, scene.entries[2].picture16.get());
  EXPECT_EQ(static_cast<const Picture16*>(s.picture)->width, 20);
  scene.view.background.reset();
}

// --- The view -----------------------------------------------------------------------------

TEST_F(SceneCommandTest, ShiftAndLimitsAreRoundedAndHeld) {
  // Values are rounded down to a multiple of four (377 to 376, 10 to 8, 102 to 100), and negative
  // shifts and left limits become 0; the view's display place follows the shift.
  struct Case {
    const char* command;
    int scrollX, leftLimit, scrollLimit;
  } cases[] = {
      {"SETSHIFTX 377", 376, 0, 376}, {"SETSHIFTX 10", 8, 0, 376},
      {"SETSHIFTX -4", 0, 0, 376},    {"SETSCROLLX1 -5", 0, 0, 376},
      {"SETSCROLLX1 10", 0, 8, 376},  {"SETSCROLLX2 400", 0, 0, 376},
      {"SETSCROLLX2 -8", 0, 0, -8},   {"SETSCROLLX2 102", 0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    view.scrollX = 0;
    view.leftLimit = 0;
    view.scrollLimit = 376;
    Run(std::string("[A] ") + c.command);
    EXPECT_EQ(view.scrollX, c.scrollX);
    EXPECT_EQ(display.viewX, c.scrollX);
    EXPECT_EQ(view.leftLimit, c.leftLimit);
    EXPECT_EQ(view.scrollLimit, c.scrollLimit);
  }
  // The shift is where a refresh puts the view again.
  Run("[A] SETSHIFTX 100");
  view.scrollX = 0;
  RefreshScene();
  EXPECT_EQ(view.scrollX, 100);
  view.scrollX = 0;
  view.pendingScroll = 0;
  display.viewX = 0;
}

// Each SceneCallback call moves the view 4 pixels within the limits: two calls give 8, and ten
// more stop at the right limit of 16; SETSCROLLX1 7 rounds down to 4, where scrolling left stops;
// after SETSCROLL 0, nothing moves.
TEST_F(SceneCommandTest, TheCallbackScrollsWithinTheLimitsWhileScrollingIsOn) {
  view.scrollX = 0;
  view.canScroll = 1;
  auto callbacks = [](int n) {
    for (int i = 0; i < n; ++i) SceneCallback();
  };
  Run("[A] SETSCROLLX2 16");
  Run("[A] SCROLLRIGHT");
  callbacks(2);
  EXPECT_EQ(view.scrollX, 8);  // 4 pixels a call
  callbacks(10);
  EXPECT_EQ(view.scrollX, 16);
  Run("[A] SETSCROLLX1 7");
  Run("[A] SCROLLLEFT");
  callbacks(10);
  EXPECT_EQ(view.scrollX, 4);
  Run("[A] SETSCROLL 0");
  Run("[A] SCROLLRIGHT");
  callbacks(10);
  EXPECT_EQ(view.scrollX, 4);
  Run("[A] SCROLLLEFT");
  callbacks(10);
  EXPECT_EQ(view.scrollX, 4);
  // The session's end still brings the view to the left edge, though nothing scrolls it.
  Run("[A] SETSCROLLX1 100");
  view.scrollX = 100;
  display.viewX = 100;
  // The left limit of 100 is dropped as well, so the view and the limit both end at 0.
  BringViewToLeftEdge();
  EXPECT_EQ(view.scrollX, 0);
  EXPECT_EQ(display.viewX, 0);
  EXPECT_EQ(view.leftLimit, 0);
  view.scrollLimit = 376;
  view.scrollDirection = 0;
}

// REFRESHSCREEN only sets fadeRequested; the count of composed regions stays the same, so it draws
// nothing itself.
TEST_F(SceneCommandTest, RefreshScreenOnlyRequestsAFade) {
  fadeRequested = 0;
  uint32_t regions = compositor.regionsComposed;
  Run("[A] REFRESHSCREEN");
  EXPECT_EQ(fadeRequested, 1);
  EXPECT_EQ(compositor.regionsComposed, regions);
  fadeRequested = 0;
}

// --- The game's flow ----------------------------------------------------------------------

TEST_F(SceneCommandTest, GameOverAnswersGiveTheirScenes) {
  static int answer;
  // The hook checks the menu it is shown and returns the answer the case puts in the static.
  sceneCommandHooks.chooseButton = [](const char* title, const char* const* labels, int count) {
    EXPECT_STREQ(title, "-Temporary Menu-");
    EXPECT_EQ(count, 6);
    EXPECT_STREQ(labels[5], "EXIT PROGRAM");
    return answer;
  };
  struct Case {
    int answer;
    const char* scene;  // "" : stays
    int16_t last;
  } cases[] = {
      {kGameOverContinue, "SC044.CCG", 33}, {kGameOverEpisode1, "SC001.CCG", 33},
      {kGameOverEpisode2, "SC032.CCG", 6},  {kGameOverEpisode3, "SC075.CCG", 71},
      {kGameOverEpisode4, "SC100.CCG", 87}, {kGameOverClosed, "", 33},
  };
  // GAMEOVER sets LAST by the episode picked: it stays 33 for CONTINUE, episode 1 and a closed
  // menu, and becomes 6, 71 or 87 for episodes 2 to 4.
  variables.last = AddVariable("LAST", 33);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    SetVariable(variables.last, 33);
    gameLoop.sceneChangeRequested = 0;
    gameLoop.nextSceneFile[0] = 0;
    // CONTINUE goes to the scene of the last GOTOSCENE, which is set here to SC044.CCG.
    std::snprintf(gameLoop.lastGotoScene, sizeof gameLoop.lastGotoScene, "SC044.CCG");
    answer = c.answer;
    Run("[A] GAMEOVER");
    EXPECT_STREQ(gameLoop.nextSceneFile, c.scene);
    EXPECT_EQ(gameLoop.sceneChangeRequested != 0, c.scene[0] != 0);
    EXPECT_EQ(GetVariable(variables.last), c.last);
  }
  // CONTINUE before any GOTOSCENE stays; GOTOSCENE gives CONTINUE its scene.
  gameLoop.lastGotoScene[0] = 0;
  gameLoop.sceneChangeRequested = 0;
  answer = kGameOverContinue;
  Run("[A] GAMEOVER");
  EXPECT_FALSE(gameLoop.sceneChangeRequested);
  // GOTOSCENE SC008.X is kept as SC008.CCG; the request it makes is cleared so that the GAMEOVER
  // step can be seen to make its own.
  Run("[A] GOTOSCENE SC008.X\nGAMEOVER");
  gameLoop.sceneChangeRequested = 0;
  RunMacroStep(0);
  EXPECT_STREQ(gameLoop.nextSceneFile, "SC008.CCG");
  EXPECT_TRUE(gameLoop.sceneChangeRequested);
  // The exit answer ends the process with code 1, so it is checked in a death test.
  EXPECT_EXIT(ApplyGameOverAnswer(kGameOverExit), ::testing::ExitedWithCode(1), "");
}

TEST_F(SceneCommandTest, RunAvxTakesFlatNamesOnly) {
  // A name with a path in it is refused, and neither the movie nor a scene change is requested.
  Run("[A] RUNAVX ..\\X.AVX X.DLG");
  EXPECT_FALSE(gameLoop.movieRequested);
  EXPECT_FALSE(gameLoop.sceneChangeRequested);
  Run("[A] RUNAVX CUT1.AVX CUT1.DLG");
  EXPECT_STREQ(gameLoop.movieName, "CUT1.AVX");
  EXPECT_TRUE(gameLoop.movieRequested);
  EXPECT_TRUE(gameLoop.sceneChangeRequested);
  gameLoop.movieRequested = gameLoop.sceneChangeRequested = 0;
}

TEST_F(SceneCommandTest, SaveableReachesTheSession) {
  static int allowed;
  allowed = -1;
  sceneCommandHooks.setSavingAllowed = [](bool a) { allowed = a ? 1 : 0; };
  // Any nonzero value, 2 included, allows saving.
  Run("[A] SAVEABLE 0");
  EXPECT_EQ(allowed, 0);
  Run("[A] SAVEABLE 2");
  EXPECT_EQ(allowed, 1);
}

TEST_F(SceneCommandTest, ExitGameSaysByeAndEnds) {
  Compile("[A] EXITGAME");
  ResetMacroStates();
  ActivateMacro("A");
  // EXITGAME ends the process with code 1, so the macro step runs in a death test.
  EXPECT_EXIT(RunMacroStep(0), ::testing::ExitedWithCode(1), "");
}

}  // namespace
