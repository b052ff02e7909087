// The walk area: membership of triangles and footprints, rays to the nearest walk point, free
// segments, the depth tests, and paths planned over small walk areas with golden waypoints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "draw/sprites.h"
#include "resources/pak_archive.h"
#include "script/macro_compiler.h"
#include "walk_fixture.h"
#include "world/walk_area.h"
#include "world/walk_paths.h"

namespace {

class WalkTest : public ::testing::Test {
 protected:
  void TearDown() override {
    scene.view.walkTriangleCount = 0;
    scene.view.entryCount = 0;
    scene.view.yTop = scene.view.yBottom = 0;
    scene.view.scaleBottom = 1.0f;
  }
};

std::string Points(const WalkPlan& plan) {
  std::string s;
  for (int i = 0; i < plan.count; ++i)
    s += (i ? " " : "") + std::to_string(plan.points[i].x) + "," + std::to_string(plan.points[i].y);
  return s;
}

// --- Geometry -------------------------------------------------------------------------------

TEST_F(WalkTest, BelowLineTakesAVerticalEdgeThroughItsSteepSlope) {
  struct Case {
    float px, py, ax, ay, bx, by;
    bool below;
  };
  for (const Case& c : {
           Case{5, 10, 0, 0, 10, 10, true},  // on the line
           Case{5, 11, 0, 0, 10, 10, true},  // under it
           Case{5, 4, 0, 0, 10, 10, false},  // over it
           Case{0, 5, 0, 0, 0, 10, true},    // on a vertical line going down
           Case{-1, 5, 0, 0, 0, 10, true},   // left of it
           Case{1, 5, 0, 0, 0, 10, false},   // right of it
           Case{1, 5, 0, 10, 0, 0, true},    // right of a vertical line going up
           Case{-1, 5, 0, 10, 0, 0, false},  // left of it
           Case{3, 0, 0, 0, 0, 0, true},     // a point line: slope 0, and 0 <= 0
       })
    EXPECT_EQ(BelowLine(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.below)
        << c.px << "," << c.py << " against " << c.ax << "," << c.ay << "-" << c.bx << "," << c.by;
}

TEST_F(WalkTest, TrianglesPointingUpAndDownHoldTheirPoints) {
  // 0: points down (P2 below P1-P3), with a vertical edge; 1: points up; they share the edge
  // y = x from (0, 0) to (100, 100): the lower number answers first, a later search finds the
  // other. 2: points up over a flat base.
  SetWalkScene({{Tri(0, 0, 0, 100, 100, 100), Tri(0, 0, 100, 100, 200, 300),
                 Tri(300, 100, 350, 0, 400, 100)},
                {}});
  struct Case {
    float x, y;
    int first, found;
  };
  for (const Case& c : {
           Case{50, 50, 0, 1},    // the shared edge: in 0 ...
           Case{50, 50, 1, 2},    // ... and in 1
           Case{20, 80, 0, 1},    // inside 0
           Case{0, 50, 0, 0},     // 0's vertical edge is not strictly above P1-P2
           Case{50, 100, 0, 0},   // nor its bottom edge
           Case{100, 120, 0, 2},  // inside 1
           Case{150, 100, 0, 0},  // right of 1's lower edge
           Case{350, 50, 0, 3},   // inside 2
           Case{350, 100, 0, 0},  // 2's base is not strictly above P1-P3
           Case{350, 0, 0, 3},    // 2's apex
           Case{250, 50, 0, 0},   // between the triangles
           Case{50, 50, 5, 0},    // no triangle from 5 on
       })
    EXPECT_EQ(FindWalkTriangle(c.x, c.y, c.first), c.found)
        << c.x << "," << c.y << " from " << c.first;
}

TEST_F(WalkTest, TrianglesAreSortedByXAndBoundedAtLoad) {
  struct Case {
    WalkTriangle given;
    WalkTriangle sorted;
    bool reordered;
  };
  for (const Case& c : {
           Case{Tri(20, 320, 215, 470, 5, 470), Tri(5, 470, 20, 320, 215, 470), true},
           Case{Tri(5, 470, 20, 320, 215, 470), Tri(5, 470, 20, 320, 215, 470), false},
           Case{Tri(9, 1, 9, 2, 3, 3), Tri(3, 3, 9, 1, 9, 2), true},  // equal x keep their order
           Case{Tri(3, 3, 9, 2, 9, 1), Tri(3, 3, 9, 2, 9, 1), false},
       }) {
    WalkTriangle t = c.given;
    EXPECT_EQ(SortTriangleByX(t), c.reordered);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(t.p[i].x, c.sorted.p[i].x);
      EXPECT_EQ(t.p[i].y, c.sorted.p[i].y);
    }
    ComputeTriangleBounds(t);
    EXPECT_EQ(t.top, std::min({c.given.p[0].y, c.given.p[1].y, c.given.p[2].y}));
    EXPECT_EQ(t.bottom, std::max({c.given.p[0].y, c.given.p[1].y, c.given.p[2].y}));
  }
}

TEST_F(WalkTest, NearestWalkPointFollowsTheSixteenRays) {
  // A wide band from y 100 to 200.
  SetWalkScene({{Tri(0, 100, 600, 100, 600, 200), Tri(0, 100, 0, 200, 600, 200)}, {}});
  struct Case {
    int x, y, wantX, wantY;
  };
  for (const Case& c : {
           Case{300, 150, 300, 150},  // inside: ray 0, step 0
           Case{300, 80, 300, 100},   // above: straight down, 4 steps (ray 0 at 20 pixels)
           // Below: the band's lower edge is not in it, and 180 degrees is not one of the rays
           // (0 .. 345 by 23); 161 and 184 both need 7 steps, and the earlier one wins.
           Case{300, 230, 311, 196},
       }) {
    WalkPoint p = NearestWalkPoint(c.x, c.y);
    EXPECT_EQ(p.x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.wantY) << c.x << "," << c.y;
    EXPECT_NE(FindWalkTriangle(float(p.x), float(p.y)), 0);
  }
  // A tie: between two bands the ray at 0 degrees and the one at 184 both meet a band after 6
  // steps; the earlier ray wins.
  SetWalkScene({{Tri(0, 100, 600, 100, 600, 121), Tri(0, 100, 0, 121, 600, 121),
                 Tri(0, 180, 600, 180, 600, 200), Tri(0, 180, 0, 200, 600, 200)},
                {}});
  WalkPoint tie = NearestWalkPoint(300, 150);
  EXPECT_EQ(tie.x, 300);
  EXPECT_EQ(tie.y, 180) << "the first ray (down) wins";
  // No walk area at all: 1,000 pixels below.
  SetWalkScene({});
  WalkPoint none = NearestWalkPoint(40, 70);
  EXPECT_EQ(none.x, 40);
  EXPECT_EQ(none.y, 1070);
}

TEST_F(WalkTest, FootprintsAndTheFirstConvexOneAtAPoint) {
  // Not convex: Q3 pushed in past the centre.
  FootprintSpec dart = Quad(100, 100, {0, 0}, {100, 0}, {100, 100}, {70, 30});
  SetWalkScene({{}, {dart, Box(150, 150, 250, 250), Box(200, 200, 300, 300)}});
  ASSERT_FALSE(scene.entries[0].convex);
  ASSERT_TRUE(scene.entries[1].convex && scene.entries[2].convex);
  struct Case {
    float x, y;
    int entry;
  };
  for (const Case& c : {
           Case{190, 120, -1},  // inside the dart's corners: a non-convex one is no obstacle
           Case{160, 160, 1},
           Case{220, 220, 1},  // in both boxes: the first in entry order
           Case{280, 280, 2},
           Case{149, 160, -1},
           Case{400, 400, -1},
       })
    EXPECT_EQ(FindFootprintAt(c.x, c.y), c.entry) << c.x << "," << c.y;
}

TEST_F(WalkTest, DepthTestsOnASquareAndASlantedFootprint) {
  // A parallelogram leaning right: upper edge y 100 .. 120.
  FootprintSpec slanted = Quad(300, 100, {0, 0}, {100, 20}, {120, 80}, {20, 60});
  SetWalkScene({{}, {Box(100, 100, 200, 150), slanted}});
  const SceneEntry &square = scene.entries[0], &slant = scene.entries[1];
  ASSERT_TRUE(square.convex && slant.convex);
  struct Case {
    const SceneEntry* e;
    float x, y;
    bool front, behind, aboveUpper, belowLower;
  };
  for (const Case& c : {
           Case{&square, 150, 160, true, false, false, true},
           Case{&square, 150, 90, false, true, true, false},
           Case{&square, 150, 125, false, false, false, false},  // inside
           Case{&slant, 350, 105, false, false, true, false},    // over the slanted upper edge
           Case{&slant, 350, 115, false, false, false, false},   // inside, though below y 110
           Case{&slant, 350, 185, true, false, false, true},
           Case{&slant, 310, 90, false, true, true, false},
       }) {
    EXPECT_EQ(InFrontOfAll(c.y, *c.e), c.front) << c.x << "," << c.y;
    EXPECT_EQ(BehindAll(c.y, *c.e), c.behind) << c.x << "," << c.y;
    EXPECT_EQ(AboveUpperEdge(c.x, c.y, *c.e), c.aboveUpper) << c.x << "," << c.y;
    EXPECT_EQ(BelowLowerEdge(c.x, c.y, *c.e), c.belowLower) << c.x << "," << c.y;
  }
}

TEST_F(WalkTest, SegmentsAreClearInsideTheAreaAndOutsideFootprints) {
  SetWalkScene(
      {{Tri(0, 0, 400, 0, 400, 400), Tri(0, 0, 0, 400, 400, 400)}, {Box(150, 150, 250, 250)}});
  struct Case {
    float ax, ay, bx, by;
    bool clear;
  };
  for (const Case& c : {
           Case{10, 10, 390, 10, true}, Case{10, 200, 390, 200, false},  // through the box
           Case{10, 10, 500, 10, false},                                 // leaves the area
           Case{10, 10, 10, 13, true},       // shorter than a step: clear
           Case{10, 10, 10, 10, true},       // no length at all
           Case{140, 200, 151, 200, true},   // the end point is not tested
           Case{140, 200, 160, 200, false},  // the sample at 152 falls inside
       })
    EXPECT_EQ(SegmentClear(c.ax, c.ay, c.bx, c.by), c.clear)
        << c.ax << "," << c.ay << "-" << c.bx << "," << c.by;
}

TEST_F(WalkTest, RefineScaleIsAThirdOfTheClampedScale) {
  SetWalkScene({{}, {}, 100, 400, 0.9f});
  EXPECT_FLOAT_EQ(RefineScale(400), 0.3f);
  EXPECT_FLOAT_EQ(RefineScale(0), 0.1f / 3);
  EXPECT_FLOAT_EQ(RefineScale(1000), 1.0f / 3);
}

// --- Paths ----------------------------------------------------------------------------------

TEST_F(WalkTest, PlannedPathsMatchTheirGoldenLists) {
  for (const PathCase& c : PathCases()) {
    SetWalkScene(c.walk);
    WalkPlan plan = PlanWalk(float(c.x0), float(c.y0), float(c.x1), float(c.y1), c.mode);
    EXPECT_EQ(Points(plan), c.points) << c.name;
    EXPECT_EQ(plan.startMoved, c.startMoved) << c.name;
    EXPECT_EQ(plan.straight, c.straight) << c.name;
    EXPECT_LE(plan.count, kMaxWaypoints) << c.name;
    EXPECT_FALSE(searchStats.outOfBudget) << c.name;
  }
}

TEST_F(WalkTest, SmoothingDropsAMiddlePointNearTheLine) {
  SetWalkScene({Overlapping({Tri(0, 0, 400, 0, 400, 400), Tri(0, 0, 0, 400, 400, 400)}), {}});
  ASSERT_TRUE(FindPath({50, 100}, {300, 120}));
  ASSERT_EQ(waypoints.count, 3) << "the search crosses the diagonal";
  ASSERT_TRUE(RefinePath(0));
  EXPECT_EQ(waypoints.count, 2);
}

TEST_F(WalkTest, AnUnreachableIslandRunsOutOfBudgetAndWalksStraight) {
  SetWalkScene(SeededWalkScene(7, 7, 7, 0, true));
  WalkPlan plan = PlanWalk(30, 50, 580, 420, 0);
  EXPECT_TRUE(searchStats.outOfBudget);
  EXPECT_EQ(searchStats.steps, kSearchBudget);
  EXPECT_TRUE(plan.straight);
  EXPECT_EQ(Points(plan), "30,50 580,420");
  // The island's own walk is found at once.
  plan = PlanWalk(550, 400, 610, 430, 0);
  EXPECT_FALSE(plan.straight);
  EXPECT_FALSE(searchStats.outOfBudget);
}

TEST_F(WalkTest, PlansOverSeededWalkAreasStayInTheirBounds) {
  int32_t most = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SetWalkScene(SeededWalkScene(seed, 10, 5, 6, false));
    uint32_t r = seed * 7919;
    for (int trip = 0; trip < 6; ++trip) {
      auto next = [&](int n) {
        r = r * 1103515245u + 12345u;
        return int((r >> 16) % uint32_t(n));
      };
      // Mostly inside the grid, now and then outside it or on a footprint.
      int x0 = next(660) - 10, y0 = next(460) + 10, x1 = next(660) - 10, y1 = next(460) + 10;
      for (int mode : {0, 1}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " trip " + std::to_string(trip) + " mode " +
                     std::to_string(mode));
        WalkPlan plan = PlanWalk(float(x0), float(y0), float(x1), float(y1), mode);
        EXPECT_LE(searchStats.steps, kSearchBudget);
        most = std::max(most, searchStats.steps);
        ASSERT_LE(plan.count, kMaxWaypoints);
        if (mode == 0 && plan.count > 0) {
          EXPECT_EQ(plan.points[plan.count - 1].x, x1);
          EXPECT_EQ(plan.points[plan.count - 1].y, y1);
        }
        WalkPlan again = PlanWalk(float(x0), float(y0), float(x1), float(y1), mode);
        EXPECT_EQ(Points(again), Points(plan));
        EXPECT_EQ(again.straight, plan.straight);
        EXPECT_EQ(again.startMoved, plan.startMoved);
      }
    }
  }
  std::printf("most search steps over the seeded walk areas: %d\n", int(most));
}

// Walks between points all over the demo's office, in both modes: every one between two floor
// points finds its path. The search is exhaustive once it has a first solution, and a few trips
// (from the floor's left edge) would explore for millions of steps: the budget ends those with the
// path found so far.
TEST_F(WalkTest, EveryOfficePlanFindsItsPathWithinTheBudget) {
  sceneFailHandler = [](const char* message) { FAIL() << message; };
  macroProblemHandler = [](const MacroProblem&) {};
  sceneArchive = OpenPak((std::string(RV_DEMO_GAME_DIR) + "/ACTION/SC034.PHK").c_str());
  ASSERT_GE(sceneArchive, 0);
  LoadScene("SC034.CCG");
  int32_t most = 0;
  int plans = 0, cut = 0;
  for (int x0 = 10; x0 < 640; x0 += 45)
    for (int y0 = 290; y0 < 480; y0 += 30)
      for (int x1 = 30; x1 < 640; x1 += 110)
        for (int y1 = 305; y1 < 480; y1 += 55)
          for (int mode : {0, 1}) {
            WalkPlan plan = PlanWalk(float(x0), float(y0), float(x1), float(y1), mode);
            bool floor = InWalkArea(float(x0), float(y0)) && InWalkArea(float(x1), float(y1)) &&
                         FindFootprintAt(float(x0), float(y0)) < 0;
            if (floor) {
              EXPECT_FALSE(plan.straight) << x0 << "," << y0 << " to " << x1 << "," << y1;
            }
            ASSERT_LE(plan.count, kMaxWaypoints);
            if (searchStats.outOfBudget) {
              EXPECT_GT(searchStats.solutions, 0) << x0 << "," << y0 << " to " << x1 << "," << y1;
              ++cut;
            } else {
              most = std::max(most, searchStats.steps);
            }
            ++plans;
          }
  std::printf("office: %d plans, the most steps of a finished search %d, %d cut after a solution\n",
              plans, int(most), cut);
  EXPECT_LE(cut * 50, plans) << "at most one plan in fifty ends on the budget";
  macroProblemHandler = nullptr;
  sceneFailHandler = nullptr;
  ClearSprites();
  compositor.background = nullptr;
  CloseAllPaks();
  sceneArchive = -1;
}

TEST_F(WalkTest, PositionsOutsideSixteenBitsAreRefused) {
  SetWalkScene({Overlapping({Tri(40, 40, 600, 40, 600, 440), Tri(40, 40, 40, 440, 600, 440)}), {}});
  for (float bad : {40000.0f, -40000.0f, std::nanf("")}) {
    EXPECT_EQ(PlanWalk(bad, 100, 200, 200, 0).count, 0);
    EXPECT_EQ(PlanWalk(100, 100, 200, bad, 1).count, 0);
  }
  // Far below the area: the ray search finds nothing and the start would be 1,000 lower.
  WalkPlan plan = PlanWalk(100, 32000, 200, 200, 0);
  EXPECT_TRUE(plan.straight);
}

}  // namespace
