// Stepping: a person's scale, arrival, light and sounds; the hero's timers, rotation frames and
// walks over waypoints with their owners; the player's walk and stepping aside.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_walk.h"
#include "anim/stepping.h"
#include "frame/configuration.h"
#include "platform/game_clock.h"
#include "script/game_loop_state.h"
#include "script/interpreter.h"
#include "walker_fixture.h"
#include "world/walkers.h"

namespace {

// Adds to the walker fixture a helper that drives the hero's step loop directly, with no wait on
// the game clock.
class SteppingTest : public WalkerTest {
 protected:
  // Steps the hero until his walk and turns end (at most `limit` steps); the steps taken.
  static int WalkToTheEnd(int limit = 2000) {
    int steps = 0;
    // The limit ends a walk or turn that never finishes, so the test fails instead of hanging.
    while ((hero.walking || hero.turnPlaying) && steps < limit) {
      // Zeroing the timer before each call lets StepHero take a step now rather than wait for the
      // timer to run down.
      gameClock.heroStepTimer = 0;
      StepHero();
      ++steps;
    }
    return steps;
  }
};

TEST_F(SteppingTest, APersonsScaleStaysWithinItsBounds) {
  Person& p = scene.persons[0];
  p.near = 100;
  PersonWalker w;
  w.far = 400;
  w.perspectiveFactor = 1.0f;
  struct Case {
    float y;
    float scale;
  };
  // With near 100 and far 400 the scale rises from 0.01 to 1 across that band. For example, y 250
  // is 150 of 300, so the scale is 0.5. Values below near clamp to 0.01, even at y 100, and values
  // past far clamp to 1.
  for (Case c :
       {Case{100, 0.01f}, Case{250, 0.5f}, Case{400, 1.0f}, Case{40, 0.01f}, Case{900, 1.0f}}) {
    w.y = c.y;
    EXPECT_FLOAT_EQ(PersonScale(w, p), c.scale) << "y " << c.y;
  }
  w.far = 100;  // no range: the factor, within the bounds
  w.perspectiveFactor = 0.6f;
  // With no band the factor is used as the scale. Here 0.6 lies inside 0.01..1, so it passes
  // unchanged.
  EXPECT_FLOAT_EQ(PersonScale(w, p), 0.6f);
  w.perspectiveFactor = 7.0f;
  EXPECT_FLOAT_EQ(PersonScale(w, p), 1.0f);
  // A NaN factor ends at the upper bound 1, not at NaN or 0.01.
  w.perspectiveFactor = NAN;
  EXPECT_FLOAT_EQ(PersonScale(w, p), 1.0f);
  w.scale = 0.3f;
  // noPerspective makes the walker's own scale of 0.3 the result, and the perspective factor is no
  // longer used.
  w.noPerspective = 1;
  EXPECT_FLOAT_EQ(PersonScale(w, p), 0.3f);
  // fixedScale takes precedence over noPerspective and gives 1.
  w.fixedScale = 1;
  EXPECT_FLOAT_EQ(PersonScale(w, p), 1.0f);
}

TEST_F(SteppingTest, APersonArrivesWithinTenAcrossAndFiveUpOrDown) {
  Compile("[A] INC X");
  int a = FindMacroByName("A");
  struct Case {
    float dx, dy;
    bool arrived;
  };
  for (Case c : {Case{9, 4, true}, Case{-9, -4, true}, Case{10, 0, false}, Case{0, 5, false}}) {
    PersonWalker& w = walkers.persons[0];
    // Each case starts from a fresh walker, so the arrival of one case leaves nothing behind for
    // the next.
    w = PersonWalker{};
    w.x = 300 - c.dx;
    w.y = 300 - c.dy;
    w.targetX = w.targetY = 300;
    w.walking = 1;
    w.ownerMacro = static_cast<int16_t>(a);
    // The owner is marked as suspended with an action pending, so an arrival shows up as the owner
    // being resumed.
    macroTables.macros[a].pendingActions = 1;
    macroTables.macros[a].suspended = 1;
    gameClock.personStepTimers[0] = 0;
    StepPersons();
    // The window is strict. The walker arrives at 9 across and 4 down, and at the mirrored -9 and
    // -4, but not at 10 across or 5 down.
    EXPECT_EQ(!w.walking, c.arrived) << c.dx << "," << c.dy;
    EXPECT_EQ(!macroTables.macros[a].suspended, c.arrived) << "the owner runs on";
    if (c.arrived) {
      EXPECT_EQ(w.targetX, kNoTarget);
    }
  }
}

TEST_F(SteppingTest, LightAndStereoVolumes) {
  scene.view.lightCount = 1;
  scene.view.lights[0] = {0, 0};
  // d = sqrt(100^2 + (3 x 30)^2) = 134.5, taken whole; r = 300.
  EXPECT_FLOAT_EQ(LightAt(100, 30, 1.0f, baseBrightness), baseBrightness + (300 - 134) / 300.0f);
  EXPECT_FLOAT_EQ(LightAt(100, 30, 0.0f, 0.25f), 0.25f) << "no reach: no light added";

  // The walker sits at x 940 with the view scrolled by 300, which is 640 on screen. That is the
  // right edge, so all of the volume 40 goes right.
  StereoVolumes right = StereoAt(40, 300 + 640, 300);
  EXPECT_EQ(right.left, 0);
  EXPECT_EQ(right.right, 40) << "at the right edge of a scrolled view: the right channel only";
  // At 900 on screen, past the edge, both channels are clamped to 0..v.
  StereoVolumes beyond = StereoAt(40, 1200, 300);
  EXPECT_EQ(beyond.left, 0) << "never negative";
  EXPECT_EQ(beyond.right, 40) << "never above v";
  // The middle of an unscrolled 640-wide view splits 64 evenly into 32 and 32.
  StereoVolumes middle = StereoAt(64, 320, 0);
  EXPECT_EQ(middle.left, 32);
  EXPECT_EQ(middle.right, 32);
}

TEST_F(SteppingTest, RotationFramesDisplaceTheHero) {
  hero.x = 300;
  hero.y = 300;
  hero.scale = 0.5f;
  hero.scaleFixed = 0;
  hero.noScaling = 1;  // keep the scale through the displacement
  // The hero moves 85 times his scale of 0.5, that is 42.5 pixels, toward smaller x. He is then
  // left standing in direction 6.
  DisplaceAfterRotation(8, -1);
  EXPECT_FLOAT_EQ(hero.x, 300 - 85 * 0.5f) << "along his facing";
  EXPECT_FLOAT_EQ(hero.y, 300);
  EXPECT_EQ(hero.standingDirection, 6);
  // The second argument chooses the direction: 1 gives 9 and -1 gives 3.
  DisplaceAfterRotation(1, 1);
  EXPECT_EQ(hero.standingDirection, 9);
  DisplaceAfterRotation(1, -1);
  EXPECT_EQ(hero.standingDirection, 3);
  float x = hero.x;
  DisplaceAfterRotation(13, 1);  // the standing family does not move him
  EXPECT_FLOAT_EQ(hero.x, x);
}

TEST_F(SteppingTest, TheHerosStepTimer) {
  for (int speed = 0; speed <= 6; ++speed) {
    config.WalkSpeed = static_cast<uint16_t>(speed);
    hero.slowTempo = 0;
    hero.steppedAside = 0;
    // The setting lowers the tick count from 5.2, whole part taken, with 1 as the floor. Speed 0
    // gives 5 and speed 1 gives 4. Speed 5 gives 0, which becomes 1. Speed 6 gives -0.8, taken
    // whole as 0, which also becomes 1.
    int expected = std::max(1, static_cast<int>(1.3f * 4 - speed));
    EXPECT_EQ(HeroStepTicks(false), expected) << "WalkSpeed " << speed;
    hero.slowTempo = 1;
    EXPECT_EQ(HeroStepTicks(false), 5) << "the slow tempo ignores the setting";
    hero.steppedAside = 1;
    EXPECT_EQ(HeroStepTicks(true), 2) << "stepping aside walks fast";
    EXPECT_EQ(HeroStepTicks(false), 5) << "turns keep their tempo";
  }
  config.WalkSpeed = 1;
  hero.slowTempo = 0;
  EXPECT_EQ(HeroStepTicks(false), 4) << "the default: 4 ticks";
}

TEST_F(SteppingTest, AWalkOverThreeWaypointsEndsOnTheTargetAndResumesItsOwnerOnce) {
  OpenFloor();
  Compile("[A] WALKTO ROOK 500 400 - INC X");
  int a = FindMacroByName("A");
  hero.x = 100;
  hero.y = 100;
  hero.scale = 1.0f;
  const int16_t xs[3] = {100, 300, 500}, ys[3] = {100, 150, 400};
  for (int i = 0; i < 3; ++i) {
    hero.waypointX[i] = xs[i];
    hero.waypointY[i] = ys[i];
  }
  hero.waypointCount = 3;
  // The hero starts at the first waypoint, and index 1 points the walk at the second. The walk
  // must carry on by itself to the third, (500, 400).
  hero.waypointIndex = 1;
  ASSERT_TRUE(StartHeroWalk(300, 150));
  hero.ownerMacro = static_cast<int16_t>(a);
  macroTables.macros[a].active = 1;
  macroTables.macros[a].pendingActions = 1;
  macroTables.macros[a].suspended = 1;
  int steps = 0;
  // The position before each step is kept, so the last step's length can be measured after the
  // loop.
  float lastX = hero.x, lastY = hero.y;
  while (hero.walking && steps < 2000) {
    lastX = hero.x;
    lastY = hero.y;
    gameClock.heroStepTimer = 0;
    StepHero();
    ++steps;
  }
  EXPECT_GT(steps, 20);
  EXPECT_LE(std::hypot(hero.x - lastX, hero.y - lastY), hero.walkSpeed * hero.scale)
      << "put on the target from less than a step away: no jump";
  EXPECT_FALSE(hero.walking);
  EXPECT_FLOAT_EQ(hero.x, 500);
  EXPECT_FLOAT_EQ(hero.y, 400);
  EXPECT_EQ(hero.waypointIndex, 2);
  EXPECT_EQ(macroTables.macros[a].pendingActions, 0) << "told once";
  EXPECT_FALSE(macroTables.macros[a].suspended);
  // After arrival, lastDistanceX reads 10000.
  EXPECT_EQ(hero.lastDistanceX, 10000.0f);
  // Five more steps after the walk has ended must not notify the owner a second time.
  for (int i = 0; i < 5; ++i) {
    gameClock.heroStepTimer = 0;
    StepHero();
  }
  EXPECT_EQ(macroTables.macros[a].pendingActions, 0) << "and never again";
}

TEST_F(SteppingTest, AMacroWalkIsPlayedAndAPlayersWalkReplacingItResumesTheMacro) {
  OpenFloor();
  Compile("[A] WALKTO ROOK 500 400 - INC X");
  hero.x = 100;
  hero.y = 100;
  SetVariableByName("X", 0);
  ActivateMacro("A");
  // Running A reaches WALKTO, which starts the hero's walk and suspends A until the walk ends.
  RunMacrosForFrame();
  // A reference, so the checks below see the macro's live state after the player's walk.
  const Macro& a = macroTables.macros[FindMacroByName("A")];
  ASSERT_TRUE(a.suspended);
  ASSERT_TRUE(hero.walking);
  StepHero();
  StepHero();
  // The player's walk takes over the macro's walk partway through. The replaced walk's owner is
  // released at once, not at arrival.
  ASSERT_TRUE(StartPlayerWalk(100, 400));
  EXPECT_FALSE(a.suspended) << "no macro waits for a walk that no longer runs";
  EXPECT_EQ(a.pendingActions, 0);
  EXPECT_TRUE(hero.playerWalk);
  WalkToTheEnd();
  EXPECT_FLOAT_EQ(hero.x, 100);
  EXPECT_FLOAT_EQ(hero.y, 400);
  EXPECT_EQ(a.pendingActions, 0) << "the player's walk has no owner to tell";
}

TEST_F(SteppingTest, PersonFramesRunForwardsOrBackwardsAndWrap) {
  scene.persons[0].frameCount = 4;
  PersonWalker& w = walkers.persons[0];
  w.frameCount = 4;
  w.reversed = 1;
  w.frame = 0;
  // forceStep makes StepPersons advance the frame this call, and the call clears it again.
  w.forceStep = 1;
  StepPersons();
  EXPECT_EQ(w.frame, 3) << "below 0 wraps to the last frame";
  EXPECT_FALSE(w.forceStep);
  w.reversed = 0;
  w.forceStep = 1;
  StepPersons();
  EXPECT_EQ(w.frame, 0) << "past the last wraps to 0";
  // With no frames the frame is left at 0 and does not wrap.
  w.frameCount = 0;
  w.forceStep = 1;
  StepPersons();
  EXPECT_EQ(w.frame, 0) << "a sequence without frames stays";
}

TEST_F(SteppingTest, APersonDriftingPastItsTargetStopsThere) {
  // Half a pixel over 370 across is 179.9 degrees; walking at a whole 179 degrees drifts
  // 6 pixels down and passes the target below the arrival window.
  Person& p = scene.persons[0];
  p.frameCount = 6;
  p.hasSequence[2] = true;
  PersonWalker& w = walkers.persons[0];
  w.x = 520;
  w.y = 429.5f;
  w.fixedScale = 1;
  ASSERT_TRUE(StartPersonWalk(0, 150, 430));
  for (int step = 0; step < 100 && w.walking; ++step) {
    gameClock.personStepTimers[0] = 0;
    StepPersons();
  }
  EXPECT_FALSE(w.walking);
  // The walk still stops near the target, within 12 across and 8 down. This allows for the drift
  // that takes it past the arrival window.
  EXPECT_NEAR(w.x, 150, 12);
  EXPECT_NEAR(w.y, 430, 8);
}

TEST_F(SteppingTest, APersonWalksInTheDirectionItsPicturesAllow) {
  Person& p = scene.persons[0];
  p.frameCount = 6;
  p.hasSequence[2] = true;  // left only
  PersonWalker& w = walkers.persons[0];
  w.x = 300;
  w.y = 300;
  // Only sequence 2 exists, so walking left uses it on side 1, with a negative step across.
  ASSERT_TRUE(StartPersonWalk(0, 100, 300));
  EXPECT_EQ(w.sequence, 2);
  EXPECT_EQ(w.side, 1);
  EXPECT_LT(w.stepX, 0);
  // Walking right reuses the same sequence and flips side to -1.
  ASSERT_TRUE(StartPersonWalk(0, 500, 300));
  EXPECT_EQ(w.sequence, 2) << "right: the left seen mirrored";
  EXPECT_EQ(w.side, -1);
  // The target is 5 across and 2 down, inside the arrival window, so no walk starts.
  EXPECT_FALSE(StartPersonWalk(0, 305, 302)) << "already there";
  p.hasSequence[2] = false;
  EXPECT_FALSE(StartPersonWalk(0, 100, 300)) << "no pictures to walk with";
}

TEST_F(SteppingTest, StepAside) {
  struct Case {
    const char* what;
    float px, py, stepX, stepY;  // the person and its step
    std::vector<FootprintSpec> boxes;
    bool mark;
    int chosen;  // -1: none
  };
  // The hero stands at (300, 300) with scale 1: R = 200. Coming down from (300, 250) at
  // (0, 12): C0 (100, 305) scores 207, C1 (499, 305) 206, C2 (50, 300) and C3 (550, 300) 250.
  const FootprintSpec c2 = Box(20, 250, 90, 350), c3 = Box(510, 250, 600, 350);
  const FootprintSpec c0c2 = Box(20, 250, 120, 350);
  for (const Case& c : {
           Case{"far away", 300, 100, 0, 12, {}, false, -1},
           Case{"moving away: he only stands", 340, 310, 12, 0, {}, false, -1},
           Case{"ties keep the order C2, C3", 300, 250, 0, 12, {}, false, 2},
           Case{"from the left: the same ties", 200, 300, 12, 0, {}, false, 2},
           Case{"C2 in a footprint", 300, 250, 0, 12, {c2}, false, 3},
           Case{"C2 and C3 taken: the larger score", 300, 250, 0, 12, {c2, c3}, false, 0},
           Case{"then C1", 300, 250, 0, 12, {c0c2, c3}, false, 1},
           Case{"already stepped aside", 300, 250, 0, 12, {}, true, -1},
       }) {
    // Each case gets a full 640×480 floor made of two triangles, plus that case's footprints.
    SetWalkScene({{Tri(0, 0, 640, 0, 0, 480), Tri(640, 0, 640, 480, 0, 480)}, c.boxes});
    // The hero is rebuilt each case, so an earlier case's walk or stepped-aside mark cannot carry
    // over.
    hero = HeroState{};
    ResetHeroForScene();
    hero.x = hero.y = 300;
    hero.scale = 1.0f;
    hero.steppedAside = c.mark;
    PersonWalker& w = walkers.persons[0];
    w = PersonWalker{};
    w.x = c.px;
    w.y = c.py;
    w.stepX = c.stepX;
    w.stepY = c.stepY;
    w.scale = 1.0f;
    // StepAside returns the index of the chosen candidate, or -1 when no candidate qualifies.
    EXPECT_EQ(StepAside(0), c.chosen) << c.what;
    EXPECT_EQ(hero.walking != 0, c.chosen >= 0) << c.what;
    // A choice both starts a walk and sets the mark. With no choice the mark stays as the case set
    // it.
    EXPECT_EQ(hero.steppedAside != 0, c.chosen >= 0 || c.mark) << c.what;
  }
}

TEST_F(SteppingTest, StepAsideNeedsAFreePointInTheWalkArea) {
  // Only the strip right of the hero is floor, and C3 lies in a footprint: nothing qualifies.
  SetWalkScene({{Tri(290, 0, 640, 0, 290, 480), Tri(640, 0, 640, 480, 290, 480)},
                {Box(510, 250, 600, 350)}});
  hero.x = hero.y = 300;
  hero.scale = 1.0f;
  PersonWalker& w = walkers.persons[0];
  w.x = 300;
  w.y = 250;
  w.stepY = 12;
  w.scale = 1.0f;
  hero.y = 300;
  int chosen = StepAside(0);
  EXPECT_EQ(chosen, 1) << "C0 and C2 are off the floor, C3 in a footprint";
  // The hero is reset before the second floor, so the walk and mark set by choosing C1 do not leak
  // into the next check.
  hero = HeroState{};
  ResetHeroForScene();
  hero.x = hero.y = 300;
  hero.scale = 1.0f;
  // A strip 20 pixels wide around x 300 leaves every candidate off the floor, since they lie at x
  // 100, 499, 50 and 550.
  SetWalkScene({{Tri(290, 0, 310, 0, 290, 480), Tri(310, 0, 310, 480, 290, 480)}, {}});
  EXPECT_EQ(StepAside(0), -1) << "no candidate on the floor";
  EXPECT_FALSE(hero.walking);
  // When nothing is chosen the hero is not marked as stepped aside.
  EXPECT_FALSE(hero.steppedAside);
}

}  // namespace
