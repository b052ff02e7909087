// Path planning over the walk area: the triangle search, the refinement round footprints and the
// whole plan that WALKTO and the player's click use. Reads the scene tables and draws nothing.
#pragma once

#include <cstdint>

#include "world/scene.h"

constexpr int kMaxWaypoints = 100;
constexpr int kMaxSearchStack = 100;
constexpr int32_t kNoPathLength = 32767;
constexpr uint32_t kSearchDeadlineCalls = 100;  // 14 ms callback calls after the first solution
// The most search steps (points pushed) one FindPath takes. The search is exhaustive: an
// unreachable goal would otherwise cost exponential time before the first solution, and a few
// trips explore for millions of steps after it. From the walk benchmark: a step costs under a
// microsecond over 100 triangles, so a search that spends the budget takes about 30 ms.
constexpr int32_t kSearchBudget = 40000;

struct WaypointList {
  Point16 points[kMaxWaypoints];
  int count = 0;
};
// The list the last FindPath and RefinePath worked on.
extern WaypointList waypoints;

// What the last FindPath cost, and the most any FindPath has cost since the program started.
struct SearchStats {
  int32_t steps = 0;
  int32_t mostSteps = 0;
  bool outOfBudget = false;
  int solutions = 0;
};
extern SearchStats searchStats;

// Where two triangles meet: the corners of each inside the other and the crossings of their
// edges (at most 15), pulled slightly towards their mean, near ones dropped, ordered roughly by
// their distance from `from`. The search steps from t into u through those that u holds, so
// triangles that only share an edge may not connect: neighbours should overlap a little.
int MeetingPoints(const WalkTriangle& t, const WalkTriangle& u, Point16 from, Point16* points);

// The triangle search from start to goal; fills `waypoints` and answers whether a path exists.
bool FindPath(Point16 start, Point16 goal);
// Smoothing, footprint detours and shortcuts over `waypoints`. Mode 0 moves a goal out of a
// footprint; mode 1 (a click) empties the list when the goal lies in one.
bool RefinePath(int mode);

// A planned walk: the points from the walker's position to the goal.
struct WalkPlan {
  Point16 points[kMaxWaypoints];
  int count = 0;
  bool startMoved = false;  // the search began at the nearest walk-area point
  bool straight = false;    // no path: the walker goes straight from points[0] to points[1]
};

// The whole plan from a walker at (startX, startY) to a goal; mode as for RefinePath.
WalkPlan PlanWalk(float startX, float startY, float goalX, float goalY, int mode);
