// The hero's actions and moves: the move names by pose, facing and arming, the handshake of the
// commands that wait for their move, and the moves played in the hero's step.
#include "anim/hero_moves.h"

#include <gtest/gtest.h>

#include <string>

#include "anim/hero_sets.h"
#include "anim/stepping.h"
#include "platform/game_clock.h"
#include "script/action_commands.h"
#include "script/variables.h"
#include "walker_fixture.h"
#include "world/insertions.h"

namespace {

class HeroMoveTest : public WalkerTest {
 protected:
  void SetUp() override {
    WalkerTest::SetUp();
    insertions = InsertionTables{};
    ResetInsertionPlays();
    ResetHeroMoves();
    heroMoves = HeroMoves{};
    variables.slap = AddVariable("SLAP", 0);
    variables.shoot = AddVariable("SHOOT", 0);
    variables.gun = AddVariable("GUN", 0);
    sceneDataArchive = -1;
  }
  void TearDown() override {
    variables.slap = variables.shoot = variables.gun = kSpareVariable;
    insertions = InsertionTables{};
    ResetInsertionPlays();
    heroMoves = HeroMoves{};
    WalkerTest::TearDown();
  }
  // One frame of the hero with his timer run out.
  static void HeroFrame() {
    gameClock.heroStepTimer = 0;
    StepHero();
  }
  // A move of `count` steps in the global row, as LoadGlobalInsertion leaves one.
  static void GlobalMove(int count) {
    InsertionGroup& g = insertions.groups[kMaxInsertionGroups];
    g.first = static_cast<int16_t>(insertions.stepCount);
    g.count = static_cast<int16_t>(count);
  }
};

std::string Name(const ActionMove& a) {
  return a.name;
}

TEST(ActionMoveNames, ByPoseFacingAndArming) {
  struct Case {
    ActionMove (*move)(int, int, bool, int);
    int pose, facing;
    bool armed;
    int variant;
    const char* name;
    int movedFacing;
  } cases[] = {
      // SLAP: the hero's facing; no blow in poses 0 and 2.
      {SlapMove, 1, -1, false, -1, "BOPRO", -1},
      {SlapMove, 3, 1, false, -1, "BO34P", 1},
      {SlapMove, 4, 1, true, -1, "BW34T", 1},
      {SlapMove, 0, 1, false, -1, "", 1},
      {SlapMove, 2, 1, false, -1, "", 1},
      // SLAPF: variants 0 to 2 only.
      {SlapMove, 1, 1, false, 0, "BOPRO0", 1},
      {SlapMove, 3, -1, true, 2, "BW34P2", -1},
      {SlapMove, 4, 1, false, 1, "BO34T1", 1},
      {SlapMove, 1, 1, false, 3, "", 1},
      // SHOOT: the direction is in the name, the move faces +1; armed, P becomes W.
      {ShootMove, 1, 1, false, -1, "SPPRL", 1},
      {ShootMove, 1, -1, false, -1, "SPPRP", 1},
      {ShootMove, 3, 1, false, -1, "SPSPL", 1},
      {ShootMove, 3, -1, true, -1, "SWSPP", 1},
      {ShootMove, 4, 1, false, -1, "SPSTP", 1},
      {ShootMove, 4, -1, true, -1, "SWSTL", 1},
      {ShootMove, 0, 1, false, -1, "", 1},
      {ShootMove, 2, -1, false, -1, "", 1},
      // SHOOTF: variants 0 and 1 only.
      {ShootMove, 1, 1, true, 0, "SWPRL0", 1},
      {ShootMove, 4, -1, false, 1, "SPSTL1", 1},
      {ShootMove, 1, 1, false, 2, "", 1},
      // PICKUP: variant 0, or 1 for any other number.
      {PickUpMove, 0, 1, false, 0, "PP_D0", 1},
      {PickUpMove, 1, -1, false, 5, "PP_L1", -1},
      {PickUpMove, 2, 1, false, 0, "PP_U0", 1},
      {PickUpMove, 3, 1, false, 1, "SC34P1", 1},
      {PickUpMove, 4, -1, false, 0, "PP_RU0", -1},
      {PickUpMove, 0, 1, true, -1, "PM_D1", 1},
      {PickUpMove, 3, 1, true, 0, "PM_LD0", 1},
      {PickUpMove, 4, 1, true, 1, "PM_RU1", 1},
      // GIVE: the action word by number, DP or DM, the pose's letters.
      {GiveMove, 0, 1, false, 0, "DAJE_DO_WYC_DP_D", 1},
      {GiveMove, 1, -1, false, 1, "CHOWA_WYC_DP_L", -1},
      {GiveMove, 2, 1, true, 2, "STAY_DO_WYC_DM_U", 1},
      {GiveMove, 3, 1, false, 7, "OPUSZCZA_WYC_DP_LD", 1},
      {GiveMove, 4, 1, true, -1, "OPUSZCZA_WYC_DM_RU", 1},
  };
  for (const Case& c : cases) {
    ActionMove a = c.move(c.pose, c.facing, c.armed, c.variant);
    SCOPED_TRACE(std::string(c.name) + " pose " + std::to_string(c.pose));
    EXPECT_EQ(Name(a), c.name);
    if (!a.name[0]) continue;
    EXPECT_EQ(a.facing, c.movedFacing);
    EXPECT_FLOAT_EQ(a.factor, 1.0f);
  }
}

TEST(ActionMoveNames, GunMovesOfExtraSevenAndNine) {
  struct Case {
    int pose, facing;
    bool armed, nine, randomZero, gun;
    const char* name;
    int movedFacing;
    float factor;
  } cases[] = {
      {0, -1, false, false, true, true, "KOLT", 1, 0.985f},
      {0, -1, false, false, true, false, "KLFR", 1, 0.97f},
      {0, 1, false, false, false, true, "KLFR", 1, 0.97f},
      {0, 1, false, true, false, false, "KOLT", 1, 0.985f},  // 9: always the gun
      {1, -1, false, false, false, false, "KLPRO", -1, 1.0f},
      {2, -1, false, false, false, false, "KLTYL", 1, 0.975f},
      {3, -1, false, false, false, false, "34PKL", -1, 0.98f},
      {3, -1, false, true, false, false, "MONETA", -1, 0.98f},
      {3, 1, true, false, false, false, "MOW34", 1, 1.0f},
      {3, -1, true, true, false, false, "MOW34", -1, 1.0f},
      {4, -1, false, false, false, false, "34TKL", -1, 1.0f},
      {1, 1, true, false, false, false, "", 1, 1.0f},  // armed: only in pose 3
      {0, 1, true, true, true, true, "", 1, 1.0f},
  };
  for (const Case& c : cases) {
    ActionMove a = GunMove(c.pose, c.facing, c.armed, c.nine, c.randomZero, c.gun);
    SCOPED_TRACE(std::string(c.name) + " pose " + std::to_string(c.pose));
    EXPECT_EQ(Name(a), c.name);
    if (!a.name[0]) continue;
    EXPECT_EQ(a.facing, c.movedFacing);
    EXPECT_FLOAT_EQ(a.factor, c.factor);
  }
}

TEST_F(HeroMoveTest, SlapAndShootSetTheirVariableOnlyInTheStrikingPoses) {
  Compile("[A] SLAP\n[B] SHOOT");
  struct Case {
    int macro, pose, side;
    const char* variable;
    const char* move;  // "" : none starts
  } cases[] = {
      {0, 1, -1, "SLAP", "BOPRO"}, {0, 0, 1, "SLAP", ""},  {1, 3, -1, "SHOOT", "SPSPP"},
      {1, 0, 1, "SHOOT", ""},      {1, 2, 1, "SHOOT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " pose " + std::to_string(c.pose));
    SetVariableByName("SLAP", 0);
    SetVariableByName("SHOOT", 0);
    heroMoves = HeroMoves{};
    hero.facing = static_cast<int16_t>(c.pose);
    hero.side = static_cast<int16_t>(c.side);
    ActivateMacro(c.macro == 0 ? "A" : "B");
    RunMacroStep(c.macro);
    EXPECT_EQ(heroMoves.name, std::string(c.move));
    EXPECT_EQ(GetVariableByName(c.variable), c.move[0] ? 1 : 0);
    EXPECT_EQ(HeroPlaysInsertion(), c.move[0] != 0);
    ResetInsertionPlays();
  }
  // SHOOT's move faces +1 whatever his facing; SLAP's faces as he does.
  hero.facing = 1;
  hero.side = -1;
  ActivateMacro("B");
  RunMacroStep(1);
  EXPECT_EQ(heroMoves.facing, 1);
  EXPECT_EQ(hero.side, -1) << "his own facing stays";
}

TEST_F(HeroMoveTest, TheHandshakeRepeatsUntilTheMoveEnds) {
  Compile("[A] PICKUP 0\n[B] SLAPF 1\n[C] SLAPF 0\n[D] SHOOTF 2\n[E] SLAPF 3\n[F] GIVE 1");
  using S = HeroMoveState;
  struct Case {
    const char* macro;
    S before;
    bool completes;
    S after;
    const char* started;  // "" : no move starts
  } cases[] = {
      {"A", S::Idle, false, S::Playing, "PP_L0"},
      {"A", S::Playing, false, S::Playing, ""},
      {"A", S::Ended, true, S::Idle, ""},
      {"A", S::StartedNoWait, false, S::StartedNoWait, ""},  // an unwaited blow plays out first
      {"F", S::Idle, false, S::Playing, "CHOWA_WYC_DP_L"},
      {"B", S::Idle, true, S::StartedNoWait, "BOPRO1"},
      {"C", S::StartedNoWait, false, S::Playing, "BOPRO0"},  // SLAPF starts from there
      {"C", S::Ended, true, S::Idle, ""},
      // Variants without a move complete at once rather than wait for ever.
      {"D", S::Idle, true, S::Idle, ""},
      {"E", S::Idle, true, S::Idle, ""},
  };
  hero.facing = 1;
  hero.side = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.macro) + " from " + std::to_string(static_cast<int>(c.before)));
    heroMoves = HeroMoves{};
    heroMoves.state = c.before;
    ActivateMacro(c.macro);
    int m = lastActivated;
    int first = macroTables.macros[m].pc;
    RunMacroStep(m);
    EXPECT_EQ(macroTables.macros[m].pc != first, c.completes);
    EXPECT_EQ(heroMoves.state, c.after);
    EXPECT_EQ(heroMoves.name, std::string(c.started));
  }
}

TEST_F(HeroMoveTest, TheGameLoopEndsTheMoveAndTheCommandCompletes) {
  Compile("[A] PICKUP 1\nLET X 5\n[B] SLAPF 1\nLET Y 6");
  hero.facing = 0;
  ActivateMacro("A");
  RunMacroStep(0);
  ASSERT_EQ(heroMoves.state, HeroMoveState::Playing);
  EXPECT_STREQ(heroMoves.name, "PP_D1");
  // No GLOBAL.ICS: a move without steps, over at its first step.
  HeroFrame();
  EXPECT_FALSE(HeroPlaysInsertion());
  EXPECT_EQ(heroMoves.state, HeroMoveState::Ended);
  RunMacroStep(0);
  RunMacroStep(0);
  EXPECT_EQ(GetVariableByName("X"), 5);
  EXPECT_EQ(heroMoves.state, HeroMoveState::Idle);

  // SLAPF 1 goes on at once; its blow's end leaves the handshake idle, not ended, so the next
  // PICKUP plays its own move.
  hero.facing = 1;
  ActivateMacro("B");
  RunMacroStep(1);
  RunMacroStep(1);
  EXPECT_EQ(GetVariableByName("Y"), 6);
  EXPECT_EQ(heroMoves.state, HeroMoveState::StartedNoWait);
  HeroFrame();
  EXPECT_EQ(heroMoves.state, HeroMoveState::Idle);
  // An idle move that nobody waits for does not mark the handshake either.
  StartHeroMove("KLPRO", 1, 1.0f);
  HeroFrame();
  EXPECT_EQ(heroMoves.state, HeroMoveState::Idle);
}

TEST_F(HeroMoveTest, AGlobalMovePlaysItsStepsThenClearsTheActionVariables) {
  SetVariableByName("SLAP", 1);
  SetVariableByName("SHOOT", 1);
  hero.stepDelay = 3;
  StartHeroMove("KLTYL", 1, 0.5f);
  GlobalMove(2);  // as if GLOBAL.ICS had given two steps
  StartGlobalInsertion(1);
  const InsertionPlay& p = insertionPlays[kHeroInsertion];
  EXPECT_TRUE(p.global);
  EXPECT_EQ(gameClock.heroStepTimer, 3);
  EXPECT_FLOAT_EQ(hero.moveScaleFactor, 0.5f);
  // He neither walks nor turns while it plays; the timer paces the steps.
  hero.walking = 1;
  float x = hero.x;
  StepHero();
  EXPECT_EQ(p.step, 0);
  HeroFrame();
  EXPECT_EQ(p.step, 1);
  EXPECT_EQ(gameClock.heroStepTimer, 3);
  EXPECT_FLOAT_EQ(hero.scale, 0.5f) << "the perspective's 1.0 times the move's factor";
  HeroFrame();
  EXPECT_EQ(p.step, 2);
  EXPECT_EQ(hero.x, x);
  EXPECT_EQ(GetVariableByName("SLAP"), 1);
  HeroFrame();  // past the last step: the end
  EXPECT_FALSE(p.playing);
  EXPECT_FALSE(p.global) << "the next insertion is a scene one";
  EXPECT_EQ(GetVariableByName("SLAP"), 0);
  EXPECT_EQ(GetVariableByName("SHOOT"), 0);
  EXPECT_FLOAT_EQ(hero.moveScaleFactor, 1.0f);
}

TEST_F(HeroMoveTest, TheHeroPlaysSceneInsertionsForHisMacros) {
  insertions.groupCount = 2;
  std::strcpy(insertions.groups[0].name, "LD");
  insertions.groups[0].count = 2;
  std::strcpy(insertions.groups[1].name, "EMPTY");
  insertions.groups[1].first = 2;
  insertions.stepCount = 2;
  Compile(
      "[A] RUNINSERTION ROOK ld 1.0 1 -\nLET X 5\n[B] INITFIRST ROOK LD 0\n"
      "[C] RUNINSERTION ROOK EMPTY 1.0 0 -\n[D] RUNINSERTION ROOK NOSUCH 1.0 0 -");
  ActivateMacro("A");
  RunMacroStep(0);
  const InsertionPlay& p = insertionPlays[kHeroInsertion];
  ASSERT_TRUE(p.playing);
  EXPECT_EQ(p.facing, -1);
  EXPECT_EQ(hero.side, -1);
  EXPECT_TRUE(macroTables.macros[0].suspended);
  for (int i = 0; i < 3; ++i) HeroFrame();
  EXPECT_FALSE(p.playing);
  EXPECT_EQ(macroTables.macros[0].pendingActions, 0);

  // INITFIRST: one step, no waiting.
  ActivateMacro("B");
  RunMacroStep(1);
  EXPECT_EQ(macroTables.macros[1].pendingActions, 0);
  HeroFrame();
  EXPECT_FALSE(p.playing);
  EXPECT_EQ(p.step, 1);
  EXPECT_FALSE(insertions.firstStepOnly);

  // An empty group ends at once and resumes its owner; an unknown one does nothing.
  ActivateMacro("C");
  RunMacroStep(2);
  EXPECT_EQ(macroTables.macros[2].pendingActions, 1);
  HeroFrame();
  EXPECT_EQ(macroTables.macros[2].pendingActions, 0);
  ActivateMacro("D");
  RunMacroStep(3);
  EXPECT_FALSE(p.playing);
  EXPECT_EQ(macroTables.macros[3].pendingActions, 0);
}

}  // namespace
