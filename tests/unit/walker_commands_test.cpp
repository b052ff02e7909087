// The walker commands over a fixture scene's macros: who may be named, the modes of WALKTODIR,
// MOVEAR, SETFRAME and SETPERSONDATA, and the cases where a command must not wait.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "anim/hero.h"
#include "anim/hero_walk.h"
#include "anim/stepping.h"
#include "draw/sprites.h"
#include "platform/game_clock.h"
#include "script/game_loop_state.h"
#include "script/interpreter.h"
#include "walker_fixture.h"
#include "world/walkers.h"

namespace {

// Gives both persons six frames and every walking sequence, so SHOWFRAME and SETFRAME have frames
// to choose from, then resets the walkers and opens the floor for every test.
class WalkerCommandTest : public WalkerTest {
 protected:
  void SetUp() override {
    WalkerTest::SetUp();
    // Six frames each: SHOWFRAME ANNA 4 is taken and SHOWFRAME ANNA 6 refused, and SETFRAME
    // refuses 12.
    scene.persons[0].frameCount = scene.persons[1].frameCount = 6;
    for (int i = 0; i < 2; ++i)
      for (bool& has : scene.persons[i].hasSequence) has = true;
    // The persons' data changed after the base fixture's reset, so the walkers are reset again
    // from it.
    ResetWalkersForScene();
    OpenFloor();
  }
  // Compiles "[A] <command>" with `who` written in, optionally puts `operand` in its place, and
  // runs the macro's one step.
  static const Macro& Run(const std::string& command, int operand = -2) {
    Compile("[A] " + command);
    ResetMacroStates();
    // -2 means "leave the compiled operand". Only the first command's a is overwritten, which is
    // where these single-command macros name who.
    if (operand != -2) macroTables.commands[0].a = static_cast<int16_t>(operand);
    ActivateMacro("A");
    RunMacroStep(0);
    // A reference to macro 0's live state, not a copy: a later Run or StepPersons changes what an
    // earlier returned reference shows, which the walk test relies on.
    return macroTables.macros[0];
  }
  // Every '@' becomes who, e.g. "MOVEP @ 5 5" with "BOB" gives "MOVEP BOB 5 5". "HIDE W" has none
  // and stays as it is.
  static std::string With(std::string text, const std::string& who) {
    size_t at;
    while ((at = text.find('@')) != std::string::npos) text.replace(at, 1, who);
    return text;
  }
};

// Everything a command could change, as text, for a before-and-after comparison.
std::string State() {
  std::string s = std::to_string(hero.x) + "," + std::to_string(hero.y) + "," +
                  std::to_string(hero.side) + "," + std::to_string(hero.standingDirection) + "," +
                  std::to_string(hero.walking) + "," + std::to_string(hero.walkSpeed) + ";";
  // Three walker slots, one more than the two persons the fixture sets up, so a write to the slot
  // one past them changes the text too.
  for (int i = 0; i < 3; ++i) {
    const PersonWalker& w = walkers.persons[i];
    s += std::to_string(w.x) + "," + std::to_string(w.y) + "," + std::to_string(w.walking) + "," +
         std::to_string(w.frame) + "," + std::to_string(w.standingDirection) + "," +
         std::to_string(w.stepPeriod) + "," + std::to_string(w.reversed) + "," +
         std::to_string(w.distanceCheck) + "," + std::to_string(w.depthCheck) + "," +
         std::to_string(w.frameSound[1]) + "," + std::to_string(scene.persons[i].near) + ";";
  }
  return s;
}

TEST_F(WalkerCommandTest, OnlyTheHeroAndTheScenesPersonsCanBeNamed) {
  // @ stands for who.
  const char* commands[] = {
      "SETPOSITION @ 50 60",
      "WALKTO @ 300 300 -",
      "WALKTODIR @ 300 300 2 -",
      "MOVEP @ 5 5",
      "SETFRAME @ 3 0",
      "SHOWFRAME @ 1",
      "SETPERSONDATA @ 2 0.5 400 10",
      "SETPERSPY @ 100",
      "SETDIRWALK @ 1",
      "CHKDISTANCE @ 1",
      "SETCHKPRIOR @ 0",
      "HIDE W",
      "WALKEFFECT @ 1 ZEGAR.SND 0 1 40",
      "GETPERSONX @ X",
      "PUNDERP @ ANNA",
      "MOVEAR @ 10 10 0",
  };
  for (const char* command : commands) {
    // Each command starts from fresh walkers, so the previous command's change cannot hide or fake
    // this one's.
    ResetWalkersForScene();
    for (int who : {-1, 2, 32767}) {  // no name, one past the persons, far beyond
      // Reset before every snapshot. The value also stays for the run with BOB after the loop, so
      // SETPOSITION to 50 moves him visibly.
      walkers.persons[0].x = walkers.persons[1].x = 200;
      std::string before = State();
      // The bad index replaces the compiled BOB, so the command must do nothing and must neither
      // suspend nor count an action.
      const Macro& m = Run(With(command, "BOB"), who);
      EXPECT_EQ(State(), before) << command << " who " << who;
      EXPECT_FALSE(m.suspended) << command << " who " << who;
      EXPECT_EQ(m.pendingActions, 0) << command << " who " << who;
    }
    // The last person is one of the scene's: the command reaches it (or, for the hero-only
    // MOVEAR, nothing).
    std::string before = State();
    Run(With(command, "BOB"));
    // MOVEAR acts on the hero alone; HIDE W, GETPERSONX and PUNDERP change nothing that State
    // records. All other commands must change some field.
    bool heroOnly = std::strncmp(command, "MOVEAR", 6) == 0;
    bool noPersonState = std::strncmp(command, "HIDE", 4) == 0 ||
                         std::strncmp(command, "GETPERSONX", 10) == 0 ||
                         std::strncmp(command, "PUNDERP", 7) == 0;
    if (heroOnly || noPersonState) {
      EXPECT_EQ(State(), before) << command << " BOB";
    } else {
      EXPECT_NE(State(), before) << command << " BOB";
    }
  }
}

TEST_F(WalkerCommandTest, TheHerosPlaceAndWalks) {
  Run("SETPOSITION ROOK 120 340");
  EXPECT_FLOAT_EQ(hero.x, 120);

  // In INIT, after a savegame placed him, he stays where he is.
  hero.placedFromSave = 1;
  // Two steps, so the WALKTO after SETPOSITION also gets its turn. Neither may move him from the
  // 120 set above.
  Compile("[INIT] SETPOSITION ROOK 500 100 WALKTO ROOK 10 10 -");
  ResetMacroStates();
  ActivateMacro("INIT");
  RunMacroStep(0);
  RunMacroStep(0);
  EXPECT_FLOAT_EQ(hero.x, 120);
  EXPECT_FALSE(hero.walking);
  EXPECT_FALSE(macroTables.macros[0].suspended);
  // Cleared so that the later runs place and walk him normally.
  hero.placedFromSave = 0;

  // A walk to his own place starts nothing, so even "-" does not wait.
  const Macro& m = Run("WALKTO ROOK 120 340 -");
  EXPECT_FALSE(m.suspended);
  EXPECT_EQ(m.pendingActions, 0);
  EXPECT_FALSE(hero.walking);

  // "-" makes the macro wait for the walk. The hero records macro 0 as its owner, and one action
  // is pending.
  const Macro& w = Run("WALKTO ROOK 400 200 -");
  EXPECT_TRUE(w.suspended);
  EXPECT_EQ(w.pendingActions, 1);
  EXPECT_TRUE(hero.walking);
  EXPECT_EQ(hero.ownerMacro, 0);
  hero.ownerMacro = -1;  // the next run compiles the macro afresh
  const Macro& n = Run("WALKTO ROOK 100 100 +");
  EXPECT_FALSE(n.suspended) << "without the flag the macro runs on";
  EXPECT_EQ(n.pendingActions, 1) << "but the walk counts";
}

TEST_F(WalkerCommandTest, WalkToDirWalksInTheGivenPose) {
  struct Case {
    int dir, cls, side;
  };
  // The magnitude picks the pose and the sign the side: 3 gives kSkfr facing 1, -3 gives kSkfr
  // facing -1. Both 7 and -1 give the profile facing -1.
  for (Case c : {Case{0, kFron, 1}, Case{1, kProf, 1}, Case{2, kBack, 1}, Case{3, kSkfr, 1},
                 Case{4, kSkba, 1}, Case{-3, kSkfr, -1}, Case{-4, kSkba, -1}, Case{7, kProf, -1},
                 Case{-1, kProf, -1}}) {
    // A fresh hero at 100,100 each time, so the walk to 400,300 always starts. "+" keeps the macro
    // from waiting between cases.
    hero = HeroState{};
    ResetHeroForScene();
    hero.x = 100;
    hero.y = 100;
    Run("WALKTODIR ROOK 400 300 " + std::to_string(c.dir) + " +");
    ASSERT_TRUE(hero.walking) << c.dir;
    EXPECT_EQ(hero.facing, c.cls) << "dir " << c.dir;
    EXPECT_EQ(hero.side, c.side) << "dir " << c.dir;
  }
}

TEST_F(WalkerCommandTest, MoveArModes) {
  struct Case {
    int mode, side, lastSide;
    float dx;  // x moves by 10 x this (scale 1)
  };
  // With scale 1, mode 2 and side -1 give x 300 to 290 and y 304. Modes 0 and 1 go right and left
  // outright. 2 follows side, 3 follows lastWalkSide and -3 goes against it. The cases for 4 keep
  // side and lastWalkSide opposed, so they only show x moving against side. 5 moves nothing, y
  // included.
  for (Case c : {Case{0, -1, -1, 1}, Case{1, 1, 1, -1}, Case{2, 1, -1, 1}, Case{2, -1, 1, -1},
                 Case{3, 1, 1, 1}, Case{3, 1, -1, -1}, Case{4, -1, 1, 1}, Case{4, 1, -1, -1},
                 Case{-3, 1, -1, 1}, Case{-3, 1, 1, -1}, Case{5, 1, 1, 0}}) {
    hero.x = 300;
    hero.y = 300;
    hero.scale = 1.0f;
    hero.side = static_cast<int16_t>(c.side);
    hero.lastWalkSide = static_cast<int16_t>(c.lastSide);
    Run("MOVEAR ROOK 10 4 " + std::to_string(c.mode));
    EXPECT_FLOAT_EQ(hero.x, 300 + 10 * c.dx) << "mode " << c.mode << " side " << c.side;
    EXPECT_FLOAT_EQ(hero.y, c.dx == 0 ? 300 : 304) << "mode " << c.mode;
  }
}

TEST_F(WalkerCommandTest, SetFrameModes) {
  struct Case {
    int frame, mode, expected;
  };
  PersonWalker& w = walkers.persons[1];
  // From standing frame 5: modes 0 and 4 set the frame as given. Mode 2 moves it six away (3
  // becomes 9, 8 becomes 2). Modes 1 and 3 leave 5 with side -1 and lastWalkSide 1. Frames 12 and
  // -1 are refused.
  for (Case c : {Case{3, 0, 3}, Case{3, 2, 9}, Case{3, 4, 3}, Case{8, 2, 2}, Case{3, 1, 5},
                 Case{3, 3, 5}, Case{12, 0, 5}, Case{-1, 0, 5}}) {
    w.standingDirection = 5;
    w.side = -1;
    w.lastWalkSide = 1;
    Run("SETFRAME BOB " + std::to_string(c.frame) + " " + std::to_string(c.mode));
    EXPECT_EQ(w.standingDirection, c.expected) << c.frame << " mode " << c.mode;
  }
}

TEST_F(WalkerCommandTest, SetPersonDataScaling) {
  scene.persons[0].near = 100;
  PersonWalker& w = walkers.persons[0];
  w.y = 250;
  // The operands are step period, perspective factor, far row and step length. The scale comes
  // from near 100, far 400 and y 250.
  Run("SETPERSONDATA ANNA 6 0.8 400 9");
  EXPECT_EQ(w.stepPeriod, 6);
  EXPECT_EQ(w.far, 400);
  EXPECT_FLOAT_EQ(w.stepLength, 9);
  EXPECT_FLOAT_EQ(w.perspectiveFactor, 0.8f);
  EXPECT_FLOAT_EQ(w.scale, 0.4f) << "recomputed: 150 x 0.8 / 300";
  w.y = 400;
  // A factor of 3 turns perspective off and keeps both the old scale and the old factor. A factor
  // of 2 fixes the scale at 1.
  Run("SETPERSONDATA ANNA 6 3 400 9");
  EXPECT_TRUE(w.noPerspective);
  EXPECT_FLOAT_EQ(w.scale, 0.4f) << "no scaling: left as it is";
  EXPECT_FLOAT_EQ(w.perspectiveFactor, 0.8f);
  Run("SETPERSONDATA ANNA 6 2 400 9");
  EXPECT_TRUE(w.fixedScale);
  EXPECT_FLOAT_EQ(w.scale, 1.0f);

  // For the hero, the far operand becomes the view's bottom row and the step length his walk
  // speed.
  Run("SETPERSONDATA ROOK 3 2 420 14");
  EXPECT_TRUE(hero.scaleFixed);
  EXPECT_FLOAT_EQ(hero.walkSpeed, 14);
  EXPECT_EQ(hero.stepDelay, 3);
  EXPECT_EQ(scene.view.yBottom, 420);
}

TEST_F(WalkerCommandTest, DrawingOrderMovesOnlyWhenWrong) {
  personSprites[0] = CreateSprite(nullptr, 2, 1.0f, 0, 0, 640, 480, 0);
  personSprites[1] = CreateSprite(nullptr, 5, 1.0f, 0, 0, 640, 480, 0);
  // A third sprite, so that moving BOB can be checked to land right before ANNA and still ahead of
  // this one.
  int16_t other = CreateSprite(nullptr, 3, 1.0f, 0, 0, 640, 480, 0);
  int anna = FindSprite(personSprites[0]), bob = FindSprite(personSprites[1]);
  Run("PUNDERP ANNA BOB");
  EXPECT_EQ(FindSprite(personSprites[0]), anna) << "already before: unchanged";
  EXPECT_EQ(FindSprite(personSprites[1]), bob);
  // BOB was after ANNA, so he is moved.
  Run("PUNDERP BOB ANNA");
  EXPECT_EQ(FindSprite(personSprites[1]) + 1, FindSprite(personSprites[0]))
      << "just before the other";
  EXPECT_LT(FindSprite(personSprites[1]), FindSprite(other));
}

TEST_F(WalkerCommandTest, SmallSettings) {
  hero.x = 123.7f;
  hero.y = 45.2f;
  Run("GETPERSONX ROOK X");
  EXPECT_EQ(GetVariableByName("X"), 123) << "the hero's place, truncated";
  walkers.persons[1].y = 77.9f;
  Run("GETPERSONY BOB Y");
  EXPECT_EQ(GetVariableByName("Y"), 77);
  Run("ROOKTEMPO SLOW");
  EXPECT_TRUE(hero.slowTempo);
  Run("ROOKTEMPO FREE");
  EXPECT_FALSE(hero.slowTempo);
  Run("LOCKWALK");
  EXPECT_FALSE(hero.walkAllowed);
  Run("UNLOCKWALK");
  EXPECT_TRUE(hero.walkAllowed);
  Run("POINTROTATE 1");
  EXPECT_TRUE(hero.turnOnSpot && hero.turnOnSpotSaved);
  Run("SCROLLMARGINL 100");
  Run("SCROLLMARGINR 540");
  EXPECT_EQ(walkers.scrollMarginLeft, 100);
  EXPECT_EQ(walkers.scrollMarginRight, 540);
  // The hero form takes a frame and a sound only; it sets the scene's step sound, not a walker's.
  Run("WALKEFFECT ROOK 1 ZEGAR.SND");
  EXPECT_EQ(scene.stepSounds[1], 0);
  Run("WALKEFFECT ANNA 3 ZEGAR.SND 7 1 40");
  EXPECT_EQ(walkers.persons[0].frameSound[3], 0);
  EXPECT_EQ(walkers.persons[0].frameVolume[3], 40);
  Run("WALKEFFECT ANNA 3 ZEGAR.SND 7 0 40");
  EXPECT_EQ(walkers.persons[0].frameSound[3], -1) << "c below 1: no sound";
  // Frame 18 is past the six frames; this call has no expectation.
  Run("WALKEFFECT ANNA 18 ZEGAR.SND 7 1 40");
  Run("SHOWFRAME ANNA 4");
  EXPECT_EQ(walkers.persons[0].frame, 4);
  EXPECT_TRUE(walkers.persons[0].forceStep);
  Run("SHOWFRAME ANNA 6");
  EXPECT_EQ(walkers.persons[0].frame, 4) << "beyond the frames: refused";
  // WalkerTest's TearDown does not restore stepSounds, so the test puts it back itself.
  scene.stepSounds[1] = -1;
}

TEST_F(WalkerCommandTest, APersonsWalkIsOwnedAndEnds) {
  walkers.persons[0].x = 400;
  walkers.persons[0].y = 300;
  const Macro& m = Run("WALKTO ANNA 100 300 -");
  EXPECT_TRUE(m.suspended);
  EXPECT_TRUE(walkers.persons[0].walking);
  // Zeroing the step timer before each StepPersons call lets every call take a step. The 200
  // passes bound the loop should the walk never end.
  for (int i = 0; i < 200 && walkers.persons[0].walking; ++i) {
    gameClock.personStepTimers[0] = 0;
    StepPersons();
  }
  EXPECT_FALSE(walkers.persons[0].walking);
  EXPECT_NEAR(walkers.persons[0].x, 100, 10);
  // Read through the live reference: the end of the walk released the waiting macro and cleared
  // its pending action.
  EXPECT_FALSE(m.suspended);
  EXPECT_EQ(m.pendingActions, 0);
}

}  // namespace
