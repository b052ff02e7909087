// The hero's directions, walks and turns: the angle sectors, the start of a walk and of a planned
// walk, the turn rules in the order they play, and a person's choice of direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/hero.h"
#include "anim/hero_walk.h"
#include "walk_fixture.h"
#include "world/scene.h"

namespace {

class HeroWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hero = HeroState{};
    ResetHeroForSession();
    ResetHeroForScene();
    perspectiveFactor = 1.0f;
  }
  void TearDown() override {
    hero = HeroState{};
    scene.view.walkTriangleCount = 0;
    scene.view.entryCount = 0;
    scene.view.yTop = scene.view.yBottom = 0;
    scene.view.scaleBottom = 1.0f;
    perspectiveFactor = 1.0f;
  }
  // Places the hero and chooses towards (dx, dy) from his feet.
  static int Choose(float dx, float dy, bool fromFeet = true) {
    hero.x = 300;
    hero.y = 300;
    return ChooseWalkDirection(300 + dx, 300 + dy, fromFeet);
  }
  static std::vector<TurnEntry> Queue() { return {hero.turns, hero.turns + hero.turnCount}; }
};

std::string Text(const std::vector<TurnEntry>& entries) {
  std::string s;
  for (const TurnEntry& e : entries)
    s += "(" + std::to_string(e.frame) + "," + std::to_string(e.side) + ")";
  return s;
}

TEST_F(HeroWalkTest, DirectionsFromTheAngle) {
  struct Case {
    float dx, dy;
    int angle, cls, side;
  };
  for (const Case& c : {
           Case{0, 100, 90, kFron, 1},     // straight down
           Case{100, 0, 0, kProf, -1},     // straight right: the profile mirrored
           Case{0, -100, 270, kBack, 1},   // straight up
           Case{-100, 0, 180, kProf, 1},   // left
           Case{10, -5, 334, kSkba, 1},    // -26.6 truncated to -26, then 334
           Case{-10, -5, 206, kSkba, -1},  // left of him: 206.6 truncated
       }) {
    hero.facing = 2;
    EXPECT_EQ(Choose(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    EXPECT_EQ(hero.facing, c.cls) << c.dx << "," << c.dy;
    EXPECT_EQ(hero.side, c.side) << c.dx << "," << c.dy;
  }
  // Both sides of every border.
  struct Border {
    int angle, cls, side;
  };
  for (const Border& b : {Border{21, kProf, -1},
                          {22, kSkfr, -1},
                          {67, kSkfr, -1},
                          {68, kFron, 1},
                          {111, kFron, 1},
                          {112, kSkfr, 1},
                          {157, kSkfr, 1},
                          {158, kProf, 1},
                          {202, kProf, 1},
                          {203, kSkba, -1},
                          {248, kSkba, -1},
                          {249, kBack, 1},
                          {292, kBack, 1},
                          {293, kSkba, 1},
                          {338, kSkba, 1},
                          {339, kProf, -1},
                          {0, kProf, -1},
                          {359, kProf, -1}}) {
    HeroDirection d = DirectionOfAngle(b.angle);
    EXPECT_EQ(d.cls, b.cls) << b.angle;
    EXPECT_EQ(d.side, b.side) << b.angle;
  }
  // Not from the feet: from 150 x scale above them, so a target level with his feet is below.
  hero.scale = 1.0f;
  EXPECT_EQ(Choose(0, 0, false), 90);
  EXPECT_EQ(hero.facing, kFron);
  // A target on the hero keeps his direction.
  hero.facing = kSkba;
  hero.side = -1;
  EXPECT_EQ(Choose(0, 0), 225);
  EXPECT_EQ(hero.facing, kSkba);
  EXPECT_EQ(hero.side, -1);
  // A perspective factor of 0 counts as 1.
  perspectiveFactor = 0;
  EXPECT_EQ(Choose(0, 50), 90);
}

TEST_F(HeroWalkTest, ForcedDirectionsOverrideTheAngle) {
  struct Case {
    int16_t forced;
    int cls, side;
  };
  for (const Case& c : {Case{0, kFron, 1},
                        {1, kProf, 1},
                        {2, kBack, 1},
                        {3, kSkfr, 1},
                        {4, kSkba, 1},
                        {-3, kSkfr, -1},
                        {-4, kSkba, -1},
                        {7, kProf, -1}}) {
    hero.forcedDirection = c.forced;
    EXPECT_EQ(Choose(0, 100), 90) << "the angle is still measured";
    EXPECT_EQ(hero.facing, c.cls) << c.forced;
    EXPECT_EQ(hero.side, c.side) << c.forced;
  }
}

TEST_F(HeroWalkTest, DirectionWords) {
  struct Case {
    const char* word;
    int cls, side;
  };
  for (const Case& c : {Case{"L", kProf, 1},
                        {"R", kProf, -1},
                        {"U", kBack, 1},
                        {"D", kFron, 1},
                        {"LU", kSkba, -1},
                        {"RU", kSkba, 1},
                        {"LD", kSkfr, 1},
                        {"RD", kSkfr, -1},
                        {"LD*", kSkfr, 1},
                        {"X", kFron, 1},
                        {"", kFron, 1},
                        {"LDD", kFron, 1}}) {
    HeroDirection d = DirectionOfWord(c.word);
    EXPECT_EQ(d.cls, c.cls) << c.word;
    EXPECT_EQ(d.side, c.side) << c.word;
  }
  // With "*" only the direction is set; off screen (no sprite) he is shown standing at once.
  hero.facing = kBack;
  SetHeroDirectionWord("RD*");
  EXPECT_EQ(hero.facing, kSkfr);
  EXPECT_EQ(hero.side, -1);
  EXPECT_FALSE(hero.standing);
  EXPECT_FALSE(hero.turnPlaying);
  SetHeroDirectionWord("L");
  EXPECT_EQ(hero.facing, kProf);
  EXPECT_TRUE(hero.standing);
  EXPECT_FALSE(hero.turnPlaying) << "off screen: no turn to play";
}

TEST_F(HeroWalkTest, CloseTargetsPutHimThereWithoutAWalk) {
  hero.scale = 0.5f;
  hero.x = 200;
  hero.y = 300;
  hero.facing = kBack;
  EXPECT_FALSE(StartHeroWalk(200 + 14 * 0.5f, 300 - 5 * 0.5f));
  EXPECT_FLOAT_EQ(hero.x, 207);
  EXPECT_FLOAT_EQ(hero.y, 297.5f);
  EXPECT_FALSE(hero.walking);
  EXPECT_EQ(hero.facing, kBack) << "the direction stays";
  EXPECT_EQ(hero.turnCount, 0);
  EXPECT_TRUE(StartHeroWalk(hero.x + 15 * 0.5f, hero.y));
  EXPECT_TRUE(hero.walking);
  EXPECT_EQ(hero.facing, kProf);
  EXPECT_EQ(hero.side, -1);
  EXPECT_FLOAT_EQ(hero.velocityX, 12.0f);
  EXPECT_NEAR(hero.velocityY, 0.0f, 1e-4);
  EXPECT_TRUE(hero.turnPlaying) << "back to right: a standing turn, he was not walking";
  EXPECT_GE(hero.turns[0].frame, kFirstStandingRotation);
  // Already walking in the coat: the walking family; turning on the spot: the standing one.
  for (uint8_t onSpot : {0, 1}) {
    hero.facing = kProf;
    hero.side = -1;
    hero.walking = 1;
    hero.turnOnSpot = onSpot;
    ASSERT_TRUE(StartHeroWalk(hero.x, hero.y + 100));
    EXPECT_EQ(hero.turns[0].frame < kFirstStandingRotation, onSpot == 0) << int(onSpot);
  }
  hero.turnOnSpot = 0;
  hero.outfit = 1;
  hero.facing = kProf;
  hero.walking = 1;
  ASSERT_TRUE(StartHeroWalk(hero.x, hero.y - 100));
  EXPECT_GE(hero.turns[0].frame, kFirstStandingRotation)
      << "the second outfit has no walking turns";
}

TEST_F(HeroWalkTest, PlannedWalks) {
  SetWalkScene({{Tri(0, 0, 600, 0, 0, 460), Tri(600, 0, 600, 460, 0, 460)}, {}});
  hero.scale = 1.0f;
  hero.x = 100;
  hero.y = 100;
  PlannedHeroWalk w = PlanHeroWalk(400, 300, 0);
  EXPECT_TRUE(w.started);
  EXPECT_GE(w.points, 2);
  EXPECT_EQ(hero.waypointCount, w.points);
  EXPECT_EQ(hero.waypointIndex, 1);
  EXPECT_FLOAT_EQ(hero.walkTargetX, hero.waypointX[1]);
  // Just below the walk area, the plan begins at its nearest point, 3 pixels above him: too
  // close to walk to, so he is put there and walks towards the second waypoint at once.
  hero.walking = 0;
  hero.x = 100;
  hero.y = 463;
  w = PlanHeroWalk(400, 300, 0);
  ASSERT_GE(w.points, 3);
  EXPECT_TRUE(w.started);
  EXPECT_EQ(hero.waypointIndex, 2);
  EXPECT_FLOAT_EQ(hero.walkTargetX, hero.waypointX[2]);
  EXPECT_FLOAT_EQ(hero.walkTargetY, hero.waypointY[2]);
  EXPECT_FLOAT_EQ(hero.y, hero.waypointY[1]) << "put on the first waypoint";
  // A goal within reach of his feet: nothing to walk.
  hero.walking = 0;
  w = PlanHeroWalk(hero.x + 2, hero.y + 1, 0);
  EXPECT_FALSE(w.started);
  // An empty plan (a goal outside sixteen bits is refused) starts nothing.
  hero.walking = 0;
  w = PlanHeroWalk(40000, 100, 0);
  EXPECT_EQ(w.points, 0);
  EXPECT_FALSE(w.started);
  EXPECT_FALSE(hero.walking);
}

TEST_F(HeroWalkTest, TurnRulesAsTheyListTheirEntries) {
  // PROF +1 to FRON: (2, -1), (3, -1) walking and (17, 1), (18, 1) standing, as listed; the
  // queue holds them in the order they play.
  TurnHero(kProf, 1, kFron, 1, true);
  EXPECT_EQ(Text(Queue()), "(3,-1)(2,-1)");
  EXPECT_EQ(hero.currentTurn.frame, 3);
  EXPECT_EQ(hero.turnPosition, 0);
  EXPECT_TRUE(hero.turnPlaying);
  TurnHero(kProf, 1, kFron, 1, false);
  EXPECT_EQ(Text(Queue()), "(18,1)(17,1)");
  // SKFR +1 to PROF -1: rule 24 overrides rule 9 in either family; listed (15,-1)(16,-1)(17,1).
  for (bool walking : {true, false}) {
    TurnHero(kSkfr, 1, kProf, -1, walking);
    EXPECT_EQ(Text(Queue()), "(17,1)(16,-1)(15,-1)") << walking;
  }
  // The front with another facing: nothing queued.
  hero.turnCount = 0;
  hero.turnPlaying = 0;
  TurnHero(kFron, 1, kFron, -1, false);
  EXPECT_EQ(hero.turnCount, 0);
  EXPECT_FALSE(hero.turnPlaying);
  // A new sequence replaces a running one; at most 200 entries.
  std::vector<TurnEntry> many(250, TurnEntry{5, 0, 1});
  many[249].frame = 7;
  QueueTurn(250, many.data());
  EXPECT_EQ(hero.turnCount, kTurnQueueSize);
  EXPECT_EQ(hero.turns[0].frame, 5) << "the first 200 as listed, reversed";
  QueueTurn(0, many.data());
  EXPECT_EQ(hero.turnCount, kTurnQueueSize) << "an empty sequence leaves the running one";
}

// Every turn, in both families, leads from the old direction to the new one picture by
// picture: each rotation frame starts where the one before it ended. Rule 21 (SKFR to SKBA of
// the same side) reuses rule 26's frames and stops at the back, 45 degrees short.
TEST_F(HeroWalkTest, EveryTurnIsContinuous) {
  int turns = 0;
  for (bool walking : {true, false})
    for (int from = 0; from < 8; ++from)
      for (int to = 0; to < 8; ++to) {
        if (from == to) continue;
        HeroDirection a = DirectionOfRing(from), b = DirectionOfRing(to);
        hero.turnCount = 0;
        hero.turnPlaying = 0;
        TurnHero(a.cls, a.side, b.cls, b.side, walking);
        std::string what = std::to_string(from) + "->" + std::to_string(to) +
                           (walking ? " walking " : " standing ") + Text(Queue());
        ASSERT_TRUE(hero.turnPlaying) << what << ": no rule";
        int at = from;
        for (const TurnEntry& e : Queue()) {
          RotationMeaning m = MeaningOfRotation(e.frame, e.side);
          ASSERT_GE(m.from, 0) << what;
          EXPECT_EQ(m.from, at) << what << ": a jump before frame " << e.frame;
          at = m.to;
        }
        bool rule21 = a.cls == kSkfr && b.cls == kSkba && a.side == b.side;
        EXPECT_EQ(at, rule21 ? 4 : to) << what;
        ++turns;
      }
  EXPECT_EQ(turns, 112);
}

TEST_F(HeroWalkTest, PersonsTakeTheirDirectionOrAnAlternative) {
  Person p;
  for (int d = 0; d < 8; ++d) p.hasSequence[d] = true;
  EXPECT_EQ(ChoosePersonDirection(p, 90), 0);
  EXPECT_EQ(ChoosePersonDirection(p, 0), 6);
  EXPECT_EQ(ChoosePersonDirection(p, 45), 7);
  p = Person{};
  p.hasSequence[2] = true;  // only the left
  EXPECT_EQ(ChoosePersonDirection(p, 0), -2) << "the right as the left mirrored";
  EXPECT_EQ(ChoosePersonDirection(p, 135), 2) << "down-left: its neighbour, the left";
  p = Person{};
  p.hasSequence[0] = true;
  EXPECT_EQ(ChoosePersonDirection(p, 45), 0) << "down-right: its neighbour, down";
  EXPECT_EQ(ChoosePersonDirection(p, 270), kNoPersonDirection);
}

}  // namespace
