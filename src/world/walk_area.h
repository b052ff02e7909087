// The walk area's geometry: triangle and footprint membership, the nearest walk-area point, free
// segments and the depth tests that order walkers against scene entries. Reads the scene tables
// and draws nothing, so tests and tools use it without a session.
#pragma once

#include "world/scene.h"

// Whether P lies on or below (larger y) the line through A and B. A vertical line uses the very
// steep slope (B.y - A.y) x 10,000,000 instead of a division.
bool BelowLine(float px, float py, float ax, float ay, float bx, float by);

// Whether the triangle holds the point, by the up/down rule of the walk area.
bool TriangleHolds(const WalkTriangle& t, float x, float y);
// 1 + the number of the first triangle from `first` on that holds the point, or 0.
int FindWalkTriangle(float x, float y, int first = 0);
inline bool InWalkArea(float x, float y) {
  return FindWalkTriangle(x, y, 0) != 0;
}

// Sorts a triangle's points by x (a stable sort: points of equal x keep their order); answers
// whether the order changed. Then its top and bottom.
bool SortTriangleByX(WalkTriangle& t);
void ComputeTriangleBounds(WalkTriangle& t);
void ComputeAllTriangleBounds();

// Footprint membership (any footprint) and the first convex footprint holding the point, in entry
// order; -1 when none does.
bool PointInFootprint(float x, float y, const SceneEntry& e);
int FindFootprintAt(float x, float y);

// A walk-area point near (x, y): 16 rays 23 degrees apart, 5-pixel steps; (x, y + 1000) when no
// ray meets the area within 200 steps.
struct WalkPoint {
  int x = 0, y = 0;
};
WalkPoint NearestWalkPoint(int x, int y);

// Whether the straight way from A to B stays in the walk area and out of every convex footprint,
// sampled every 4 pixels; the end point itself is not tested.
bool SegmentClear(float ax, float ay, float bx, float by);

// The depth tests of a walker's foot point against an entry's footprint (absolute points).
bool InFrontOfAll(float y, const SceneEntry& e);
bool BehindAll(float y, const SceneEntry& e);
bool AboveUpperEdge(float x, float y, const SceneEntry& e);
bool BelowLowerEdge(float x, float y, const SceneEntry& e);

// A third of the hero's perspective scale at y: how far path refinement pushes points.
float RefineScale(float y);
