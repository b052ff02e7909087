// The macro interpreter: stepping frame by frame, blocks, waits and resumes, the periodic and
// delayed macros, activation by name, out-macros and the player's control.
#include "script/interpreter.h"

#include <algorithm>
#include <string>

#include "macro_fixture.h"
#include "platform/display.h"
#include "session/game_loop.h"
#include "session/session_state.h"
#include "walk_fixture.h"
#include "world/clicks.h"

namespace {

class InterpreterTest : public MacroTest {
 protected:
  // Clearing both game-loop flags lets every frame step the macros; ScriptsPausedStepNothing below
  // shows that a set scriptsPaused stops all stepping.
  void SetUp() override {
    MacroTest::SetUp();
    gameLoop.scriptsPaused = 0;
    gameLoop.controlLocked = 0;
    hero = HeroState{};
    ResetMacroStates();
  }
  // The walk handler goes back before the base teardown, because several tests put StartWalk in
  // its slot.
  void TearDown() override {
    commandHandlers[code::kWalkTo] = savedWalkTo_;
    ResetMacroStates();
    MacroTest::TearDown();
  }
  // Compiles the source as a scene load would and starts the scene's macros afresh.
  void Load(const std::string& source) {
    Compile(source);
    ResetMacroStates();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) RunMacrosForFrame();
  }
  static int16_t Var(const char* name) { return GetVariableByName(name); }
  // Looks the macro up by name and returns a reference into macroTables, so a call made after Load
  // reads that load's fresh state.
  static const Macro& Named(const char* name) { return macroTables.macros[FindMacroByName(name)]; }
  // Set when the fixture object is built, which is before SetUp and before any test body swaps in
  // StartWalk.
  CommandHandler savedWalkTo_ = commandHandlers[code::kWalkTo];
};

// With DONOTHING n, X rises on frame 2 + n: frame 1 runs DONOTHING, n frames wait, then INC X
// runs. For n = 3 that is frame 5. After its last command the macro's waitCounter reads -1.
TEST_F(InterpreterTest, DoNothingHoldsTheMacroForItsExtraFrames) {
  for (int wait : {0, 1, 3}) {
    Load("[A] DONOTHING " + std::to_string(wait) + " INC X");
    SetVariableByName("X", 0);
    ActivateMacro("A");
    int frames = 0;
    // The cap of 20 frames makes a macro that never reaches INC X fail the test instead of hanging
    // it.
    while (Var("X") == 0 && frames < 20) {
      RunMacrosForFrame();
      ++frames;
    }
    EXPECT_EQ(frames, 2 + wait) << "DONOTHING " << wait;
    EXPECT_EQ(Named("A").waitCounter, -1);
  }
}

TEST_F(InterpreterTest, PeriodicMacrosFollowTheClockCountdown) {
  Load("[CO60] INC ZERO [CO30] INC X [CO10] INC Y");
  struct Case {
    int16_t countdown;
    int16_t after;  // the countdown after the check
    bool co60, co30, co10;
  };
  const Case cases[] = {
      {-1, 3000, true, true, true},     // below zero: CO60, and 3000 starts the other two
      {3000, 3000, false, true, true},  // the same count in the next frame starts them again
      {2999, 2999, false, false, false}, {2700, 2700, false, false, true},
      {2000, 2000, false, true, false},  {0, 0, false, true, true},
  };
  // Each case resets the macros so that one case's activations cannot leak into the next. From the
  // table: 2700 starts only CO10, 2000 starts only CO30, and 2999 starts neither.
  for (const Case& c : cases) {
    ResetMacroStates();
    gameLoop.clockCountdown = c.countdown;
    RunPeriodicMacros();
    EXPECT_EQ(gameLoop.clockCountdown, c.after) << c.countdown;
    EXPECT_EQ(Named("CO60").active, c.co60) << c.countdown;
    EXPECT_EQ(Named("CO30").active, c.co30) << c.countdown;
    EXPECT_EQ(Named("CO10").active, c.co10) << c.countdown;
  }
  // All three started in one frame also run in it.
  ResetMacroStates();
  for (const char* v : {"ZERO", "X", "Y"}) SetVariableByName(v, 0);
  gameLoop.clockCountdown = -5;
  RunPeriodicMacros();
  RunMacrosForFrame();
  EXPECT_EQ(Var("ZERO") + Var("X") + Var("Y"), 3);
  // A periodic macro started again restarts from its first command.
  Load("[CO10] INC X DONOTHING 5 INC Y");
  SetVariableByName("X", 0);
  SetVariableByName("Y", 0);
  // The countdown of 300 starts CO10 again every frame. It runs INC X and then enters DONOTHING 5,
  // and the restart comes before INC Y can run, so X reaches 4 and Y stays 0.
  for (int frame = 0; frame < 4; ++frame) {
    gameLoop.clockCountdown = 300;
    RunPeriodicMacros();
    RunMacrosForFrame();
  }
  EXPECT_EQ(Var("X"), 4);
  EXPECT_EQ(Var("Y"), 0);
}

TEST_F(InterpreterTest, IfSkipsItsWholeBlock) {
  struct Case {
    int16_t x, y;
    int16_t expectedY;
  };
  const char* source =
      "[A] IF X 1 INC Y IFF Y > 0 INCC Y 10 ENDIF INC Y ENDIF INC ZERO "
      "IFF Y < 5 INCC Y 100 ENDIF IFF Y = 7 INCC Y 1000 IF X 5";
  // Tracing X 2, Y 0: IF X 1 fails and skips to its own ENDIF, past the nested IFF. Then INC ZERO
  // runs, Y < 5 adds 100, Y = 7 fails, and the last IF with no ENDIF ends the macro, giving 100.
  // With X 1, Y 0: INC Y gives 1, IFF Y > 0 adds 10, INC Y gives 12, and the later tests fail.
  for (Case c : {Case{2, 0, 100}, Case{1, 0, 12}, Case{2, 7, 1007}, Case{2, 6, 6}}) {
    Load(source);
    SetVariableByName("X", c.x);
    SetVariableByName("Y", c.y);
    SetVariableByName("ZERO", 0);
    ActivateMacro("A");
    Frames(30);
    EXPECT_EQ(Var("Y"), c.expectedY) << "X " << c.x << ", Y " << c.y;
    EXPECT_EQ(Var("ZERO"), 1);
    EXPECT_FALSE(Named("A").active) << "a block without ENDIF skips to the macro's end";
  }
  // The skip is one frame: the command after the ENDIF runs in the next one.
  Load("[A] IF X 1 INC Y IFF Y > 0 INC Y ENDIF ENDIF INC ZERO");
  SetVariableByName("X", 2);
  SetVariableByName("ZERO", 0);
  ActivateMacro("A");
  // Frame 1 runs the failing IF and its skip. Frame 2 runs INC ZERO, so two frames are enough.
  Frames(2);
  EXPECT_EQ(Var("ZERO"), 1);
}

TEST_F(InterpreterTest, IfAnswerAndTheMouseTests) {
  Load(
      "[A] IFANSWER 7 2 INC X ENDIF IFMOUSEXM 100 INC Y ENDIF IFMOUSEXW 100 INC ZERO ENDIF "
      "IFANSWER 99 0 INCC X 10 ENDIF");
  struct Case {
    int16_t answer;
    int32_t mouseX;
    int16_t x, y, zero;
  };
  // The first IFANSWER follows scene.groups[0].lastAnswer here, and IFANSWER 99 0 runs in every
  // case. IFMOUSEXM runs for hotX 50 and 100 and IFMOUSEXW for 100 and 150, so at exactly 100 both
  // blocks run.
  for (Case c : {Case{2, 100, 11, 1, 1}, Case{-1, 50, 10, 1, 0}, Case{2, 150, 11, 0, 1}}) {
    scene.groups[0].lastAnswer = c.answer;
    clicks.hotX = c.mouseX;  // the tests read the hot spot's x
    for (const char* v : {"ZERO", "X", "Y"}) SetVariableByName(v, 0);
    ActivateMacro("A");
    Frames(20);
    EXPECT_EQ(Var("X"), c.x) << "an unknown group does nothing, so its block runs";
    EXPECT_EQ(Var("Y"), c.y) << c.mouseX;
    EXPECT_EQ(Var("ZERO"), c.zero) << c.mouseX;
  }
  // The fixture does not reset these globals, so the test puts them back itself.
  clicks.hotX = 0;
  scene.groups[0].lastAnswer = -1;
}

// A stand-in walk for the tests: a walk of the hero starts and is owned by its macro.
void StartWalk(int m, Command& c) {
  // A counted action plus a suspension on the command's flag is what lets the macro's
  // pendingActions and suspended state be checked. ActionEnded is the call that releases it.
  StartCountedAction(m);
  SuspendOnFlag(m, c.flag);
}

TEST_F(InterpreterTest, AHeroWalkAtTheEndLeavesHimStanding) {
  Load(
      "[A] WALKTO ROOK 10 20 + [B] WALKTO ROOK 10 20 - [C] WALKTO ANNA 1 2 + "
      "[D] WALKTO ROOK 1 2 + INC X");
  // Each walk goes through StartWalk, so nothing moves. Only the macro bookkeeping and the hero's
  // standing state are checked.
  commandHandlers[code::kWalkTo] = StartWalk;
  hero.facing = 3;
  hero.standing = 0;
  ActivateMacro("A");
  RunMacrosForFrame();
  EXPECT_FALSE(hero.standing);
  RunMacrosForFrame();
  EXPECT_TRUE(hero.standing) << "without the flag: on the next frame";
  EXPECT_EQ(hero.facing, 3) << "in the direction he has";
  EXPECT_FALSE(Named("A").active);

  hero.standing = 0;
  ActivateMacro("B");
  Frames(5);
  EXPECT_TRUE(Named("B").suspended);
  EXPECT_FALSE(hero.standing);
  ActionEnded(FindMacroByName("B"));
  RunMacrosForFrame();
  EXPECT_TRUE(hero.standing) << "with the flag: once the walk has ended";

  hero.standing = 0;
  for (const char* other : {"C", "D"}) {
    ActivateMacro(other);
    Frames(4);
  }
  // A walk of ANNA, or a walk followed by INC X, leaves hero.standing unchanged.
  EXPECT_FALSE(hero.standing) << "another person's walk, or a walk not last, leave him";
}

TEST_F(InterpreterTest, AMacroWaitsForEveryActionItCounted) {
  commandHandlers[code::kWalkTo] = StartWalk;
  Load("[A] WALKTO ROOK 1 1 + WALKTO ROOK 2 2 - INC X");
  int a = FindMacroByName("A");
  ActivateMacro("A");
  Frames(5);
  // Each of the two walks counts one action, flagged or not. X rises only after a matching
  // ActionEnded for each one.
  EXPECT_EQ(Named("A").pendingActions, 2);
  ActionEnded(a);
  Frames(3);
  EXPECT_EQ(Var("X"), 0) << "one walk still runs";
  ActionEnded(a);
  RunMacrosForFrame();
  EXPECT_EQ(Var("X"), 1);
  // An index of -1 and an index one past the table are given so that out-of-range calls can be
  // checked to change nothing.
  ResumeMacro(-1);
  ActionEnded(kMacroSlots);  // out of the table: nothing
}

TEST_F(InterpreterTest, ActivationByName) {
  Load("[A] BLOCKMACRO B ACTIVEMACRO B [B] INC X [B] INC Y [C] INC ZERO DEACTIVESELF INC X");
  ActivateMacro("A");
  Frames(3);
  EXPECT_EQ(Var("X"), 0);
  // BLOCKMACRO B blocks the first macro named B. ACTIVEMACRO B then starts the second B, which
  // sits at table index 2, so lastActivated reads 2.
  EXPECT_EQ(Var("Y"), 1) << "the first B is blocked: the second starts";
  EXPECT_EQ(lastActivated, 2);
  // An unknown name makes ActivateMacro return false and sets lastActivated to -1.
  EXPECT_FALSE(ActivateMacro("NONE"));
  EXPECT_EQ(lastActivated, -1);
  Load("[A] BLOCKMACRO ALL ACTIVEMACRO B [B] INC X");
  ActivateMacro("A");
  Frames(3);
  EXPECT_EQ(Var("X"), 0);
  EXPECT_TRUE(Named("A").blocked) << "ALL blocks every macro, the running one too";

  Load("[C] INC ZERO DEACTIVESELF INC X");
  ActivateMacro("C");
  Frames(4);
  // DEACTIVESELF ends C after INC ZERO, so INC X never runs.
  EXPECT_EQ(Var("X"), 0);
  EXPECT_EQ(Var("ZERO"), 1);
}

TEST_F(InterpreterTest, ActiveMacroRestartsARunningMacro) {
  Load("[A] INC X INC X INC X INC X [B] DONOTHING 1 ACTIVEMACRO A");
  SetVariableByName("X", 0);
  ActivateMacro("A");
  ActivateMacro("B");
  // A adds 1 in each of frames 1 to 3. B spends frames 1 and 2 in DONOTHING 1 and restarts A in
  // frame 3, after A has already stepped. Four more frames then add 4, giving 7.
  Frames(3);  // A: X to 3; B restarts A in frame 3 after A's step
  EXPECT_EQ(Var("X"), 3);
  Frames(4);
  EXPECT_EQ(Var("X"), 7) << "A ran again from its first command";
  // A macro that restarts itself starts with its first command too.
  Load("[A] INC X ACTIVEMACRO A");
  SetVariableByName("X", 0);
  ActivateMacro("A");
  // The self-restart costs a frame: INC runs in frames 1, 3 and 5 and the restart in frames 2 and
  // 4, so X is 3 after five frames.
  Frames(5);
  EXPECT_EQ(Var("X"), 3);
  Load("[A] INC X REACTIVESELF");
  SetVariableByName("X", 0);
  ActivateMacro("A");
  Frames(5);
  EXPECT_EQ(Var("X"), 3);
}

TEST_F(InterpreterTest, InterruptedOutMacrosStartTheirDestructors) {
  Load(
      "[A] OUTMACRO DONOTHING 100 [~A] INC X [B] OUTMACRO MACRODESTRUCTOR D DONOTHING 100 "
      "[~B] INC ZERO [D] INC Y [E] OUTMACRO NORMALMACRO DONOTHING 100 [~E] INC ZERO "
      "[F] OUTMACRO DONOTHING 100");
  for (const char* name : {"A", "B", "E", "F"}) ActivateMacro(name);
  Frames(3);
  hero.turnOnSpotSaved = 1;
  hero.standing = 0;
  // F is passed in and so is spared. A starts ~A and B starts its registered destructor D instead
  // of ~B. E is left running because NORMALMACRO made it an ordinary macro. The hero's turnOnSpot
  // comes back from turnOnSpotSaved.
  InterruptOutMacros(FindMacroByName("F"));
  EXPECT_EQ(hero.turnOnSpot, 1);
  EXPECT_TRUE(hero.standing) << "shown standing in the direction he has";
  EXPECT_FALSE(Named("A").active);
  EXPECT_FALSE(Named("B").active);
  EXPECT_TRUE(Named("E").active) << "not an out-macro any more";
  EXPECT_TRUE(Named("F").active) << "spared";
  EXPECT_TRUE(Named("~A").active);
  EXPECT_TRUE(Named("D").active) << "the registered destructor";
  EXPECT_FALSE(Named("~B").active);
  // The destructors first run on the next frame: ~A sets X, D sets Y, and ~B, which was not
  // started, leaves ZERO at 0.
  Frames(1);
  EXPECT_EQ(Var("X"), 1);
  EXPECT_EQ(Var("Y"), 1);
  EXPECT_EQ(Var("ZERO"), 0);
}

TEST_F(InterpreterTest, LockedMacrosTakeThePlayersControl) {
  Load(
      "[L] DONOTHING 100 [U] UNLOCK DONOTHING 100 [O] OUTMACRO DONOTHING 100 "
      "[K] UNLOCK LOCK DONOTHING 100");
  struct Case {
    const char* running;
    bool locked;
  };
  // From the cases: a plain macro such as L locks, UNLOCK and OUTMACRO do not, and K locks again
  // after its UNLOCK. Control is locked when any running macro locks, so U with L is locked.
  for (Case c :
       {Case{"", false}, Case{"U", false}, Case{"UO", false}, Case{"UL", true}, Case{"OK", true}}) {
    ResetMacroStates();
    // Each letter of the case string is activated as a one-letter macro name.
    for (const char* n = c.running; *n; ++n) ActivateMacro(std::string(1, *n).c_str());
    // Two frames let K run both its UNLOCK and its LOCK before the check.
    Frames(2);
    EXPECT_EQ(gameLoop.controlLocked, c.locked) << c.running;
    EXPECT_EQ(SomeMacroLocks(), c.locked) << c.running;
  }
}

TEST_F(InterpreterTest, WaitingCommands) {
  Load(
      "[W] WAITWHILE X 0 INC Y [P] PAUSE INC ZERO [Q] DONOTHING 100 "
      "[N] WAITWHILEANIMA FLAG WAITTOANIMAFRAME FLAG 4 WAITWHILEANIMA NONE INC X");
  ActivateMacro("W");
  Frames(5);
  EXPECT_EQ(Var("Y"), 0);
  SetVariableByName("X", 1);
  Frames(2);
  EXPECT_EQ(Var("Y"), 1);

  ActivateMacro("Q");
  ActivateMacro("P");
  Frames(3);
  EXPECT_FALSE(Named("Q").active) << "PAUSE stops every other macro";
  EXPECT_EQ(Var("ZERO"), 0);
  // Character 13 is Enter. Clearing lastChar afterwards keeps it from ending a later wait.
  input.lastChar = 13;
  Frames(2);
  EXPECT_EQ(Var("ZERO"), 1) << "Enter ends the pause";
  input.lastChar = 0;

  SetVariableByName("X", 0);
  scene.animas[0].stopped = 0;
  scene.animas[0].currentFrame = 0;
  ActivateMacro("N");
  Frames(4);
  // Here the anima called FLAG is driven through scene.animas[0]. Stopping it ends the first wait,
  // and WAITTOANIMAFRAME then holds until currentFrame is 4.
  scene.animas[0].stopped = 1;
  Frames(3);
  EXPECT_EQ(Var("X"), 0) << "waits for frame 4";
  scene.animas[0].currentFrame = 4;
  Frames(3);
  EXPECT_EQ(Var("X"), 1) << "an anima the scene lacks is not waited for";
  scene.animas[0].currentFrame = 0;
}

TEST_F(InterpreterTest, ScriptsPausedStepNothing) {
  Load("[A] INC X");
  ActivateMacro("A");
  gameLoop.scriptsPaused = 1;
  Frames(3);
  EXPECT_EQ(Var("X"), 0);
  gameLoop.scriptsPaused = 0;
  // Nothing is lost while paused: the first unpaused frame runs INC X.
  Frames(1);
  EXPECT_EQ(Var("X"), 1);
}

TEST_F(InterpreterTest, DelayedAndAnimaFrameActivations) {
  Load(
      "[A] ACTIVEMACROAT B 3 ACTIVEMACROANIMA C FLAG 2 7 ACTIVEMACROANIMA C 99 0 0 "
      "ACTIVEMACROANIMA C FLAG 0 300 [B] INC X [C] INC Y");
  ActivateMacro("A");
  Frames(4);
  EXPECT_TRUE(gameLoop.delayedMacroArmed);
  EXPECT_STREQ(gameLoop.delayedMacroName, "B");
  // The armed name B starts on the third RunDelayedMacro call, and the arming is then cleared.
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_FALSE(Named("B").active) << frame;
    RunDelayedMacro();
  }
  EXPECT_TRUE(Named("B").active);
  EXPECT_FALSE(gameLoop.delayedMacroArmed) << "once";

  // The argument order is anima, frame, track, going by these calls. The registered C matches only
  // anima 0, frame 7, track 2, and anima -1 matches nothing.
  EXPECT_FALSE(ActivateAnimaFrameMacro(0, 7, 1)) << "another track";
  EXPECT_FALSE(ActivateAnimaFrameMacro(0, 6, 2));
  EXPECT_FALSE(ActivateAnimaFrameMacro(-1, 0, 0));
  EXPECT_TRUE(ActivateAnimaFrameMacro(0, 7, 2));
  EXPECT_TRUE(Named("C").active);
  ResetMacroStates();
  EXPECT_FALSE(ActivateAnimaFrameMacro(0, 7, 2)) << "a scene start empties the table";
  EXPECT_FALSE(gameLoop.delayedMacroArmed);
}

TEST_F(InterpreterTest, VariableCommands) {
  tools.used[5] = 1;
  std::strcpy(tools.names[5], "KLUCZ");
  Load(
      "[A] LET X 5 LET Y *X INCC Y 3 INC X RANDOM ZERO 4 4 ITEMPRESENT KLUCZ X "
      "ITEMPRESENT NOZ Y");
  ActivateMacro("A");
  // One command runs per frame. After five frames: LET X 5, LET Y *X copies X, so Y is 5, INCC Y 3
  // gives 8, INC X gives 6, and RANDOM ZERO 4 4 can only give 4.
  Frames(5);
  EXPECT_EQ(Var("X"), 6);
  EXPECT_EQ(Var("Y"), 8);
  EXPECT_EQ(Var("ZERO"), 4);
  // The two ITEMPRESENT commands write 1 for KLUCZ, which sits in the used tool slot 5, and 0 for
  // NOZ, which is absent.
  Frames(2);
  EXPECT_EQ(Var("X"), 1);
  EXPECT_EQ(Var("Y"), 0);
  tools.used[5] = 0;
  tools.names[5][0] = 0;
}

TEST_F(InterpreterTest, CodesWithoutMeaningShowTheirLineOthersDoNot) {
  Load("[A] INCLUDE X.MCC WALKTO ANNA 1 1 + INC X");
  LockDrawTarget();
  // The back buffer is filled with one marker value, so any drawing in rows 300 to 322 shows up as
  // a changed pixel.
  std::fill(backBuffer, backBuffer + kBufferWidth * kBufferHeight, uint16_t{0x1234});
  ActivateMacro("A");
  RunMacrosForFrame();
  auto untouched = [] {
    return std::all_of(backBuffer + 300 * kBufferWidth, backBuffer + 323 * kBufferWidth,
                       [](uint16_t p) { return p == 0x1234; });
  };
  EXPECT_FALSE(untouched()) << "the line for INCLUDE";
  std::fill(backBuffer, backBuffer + kBufferWidth * kBufferHeight, uint16_t{0x1234});
  Frames(2);
  EXPECT_TRUE(untouched()) << "a command of a family still to come says nothing";
  EXPECT_EQ(Var("X"), 1) << "and the macro goes on";
  // Setting command 0's code to 31 tests a second code that has no meaning: it also draws its
  // line.
  macroTables.commands[0].code = 31;
  ActivateMacro("A");
  RunMacrosForFrame();
  EXPECT_FALSE(untouched());
  UnlockDrawTarget();
}

TEST_F(InterpreterTest, RunMacroToEndStopsAMacroThatNeverEnds) {
  Load("[PRE] LET X 7 REACTIVESELF [OK] INC Y INC Y");
  RunMacroToEnd("OK");
  EXPECT_EQ(Var("Y"), 2);
  // PRE restarts itself forever, yet RunMacroToEnd returns with PRE inactive and its LET done.
  RunMacroToEnd("PRE");
  EXPECT_FALSE(Named("PRE").active);
  EXPECT_EQ(Var("X"), 7);
}

TEST_F(InterpreterTest, PointTestsAskTheWalkAreaAndTheFootprints) {
  // A square walk area of two triangles and a desk's footprint inside it.
  SetWalkScene(
      {{Tri(0, 0, 200, 0, 200, 200), Tri(0, 0, 0, 200, 200, 200)}, {Box(50, 50, 110, 90)}});
  // WALK and SEC start at -1, so a test that failed to write its result would show.
  AddVariable("WALK", -1);
  AddVariable("SEC", -1);
  Load("[A] POINTINWALKAREA X Y WALK POINTINSECAREA X Y SEC");
  struct Case {
    int16_t x, y, walk, sec;
  };
  for (const Case& c : {
           Case{100, 150, 1, 0},  // on the floor
           Case{80, 70, 1, 1},    // on the desk
           Case{300, 100, 0, 0},  // outside
           Case{100, 100, 1, 0},  // on the triangles' shared edge, below the desk
           Case{200, 100, 1, 0},  // on the area's right edge
           Case{0, 100, 0, 0},    // on its left edge, which neither triangle holds
           Case{110, 60, 1, 1},   // on the desk's right edge
       }) {
    SetVariableByName("X", c.x);
    SetVariableByName("Y", c.y);
    ActivateMacro("A");
    Frames(3);
    EXPECT_EQ(Var("WALK"), c.walk) << c.x << "," << c.y;
    EXPECT_EQ(Var("SEC"), c.sec) << c.x << "," << c.y;
  }
  // The walk scene is cleared here because the fixture does not reset it.
  scene.view.walkTriangleCount = 0;
  scene.entries[0] = SceneEntry{};
}

}  // namespace
