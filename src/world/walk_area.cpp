// The walk area's geometry: triangles, footprints, rays to the nearest walk point, free segments
// and depth tests.
#include "world/walk_area.h"

#include <algorithm>
#include <cmath>

namespace {

// This multiplier replaces the division for vertical lines, so the side of P is decided by the
// sign of px - ax alone.
constexpr float kVerticalSlope = 10000000.0f;

struct FloatPoint {
  float x, y;
};

FloatPoint Corner(const SceneEntry& e, int i) {
  // i & 3 wraps corner 4 back to 0, so Corner(e, i + 1) closes the quadrilateral.
  const Point16& q = e.footprint[i & 3];
  return {float(e.x + q.x), float(e.y + q.y)};
}

bool BelowEdge(float x, float y, FloatPoint a, FloatPoint b) {
  return BelowLine(x, y, a.x, a.y, b.x, b.y);
}

}  // namespace

bool BelowLine(float px, float py, float ax, float ay, float bx, float by) {
  float slope = bx == ax ? (by - ay) * kVerticalSlope : (by - ay) / (bx - ax);
  // For A(0,0), B(10,10) and P(5,7): the slope is 1 and 5 <= 7, so P counts as below.
  return (px - ax) * slope <= py - ay;
}

bool TriangleHolds(const WalkTriangle& t, float x, float y) {
  const Point16 &p1 = t.p[0], &p2 = t.p[1], &p3 = t.p[2];
  // This range test needs p1 leftmost and p3 rightmost, which SortTriangleByX gives, and top and
  // bottom from ComputeTriangleBounds.
  if (x < p1.x || x > p3.x || y < t.top || y > t.bottom) return false;
  bool onP1P3 = BelowLine(x, y, p1.x, p1.y, p3.x, p3.y);
  bool onP1P2 = BelowLine(x, y, p1.x, p1.y, p2.x, p2.y);
  bool onP2P3 = BelowLine(x, y, p2.x, p2.y, p3.x, p3.y);
  // If p2 lies above the line p1-p3, the point must be strictly above that base and on or below
  // both other edges. Otherwise the rule is mirrored.
  if (!BelowLine(p2.x, p2.y, p1.x, p1.y, p3.x, p3.y))  // points up
    return !onP1P3 && onP1P2 && onP2P3;
  return onP1P3 && !onP1P2 && !onP2P3;  // points down
}

int FindWalkTriangle(float x, float y, int first) {
  for (int t = std::max(first, 0); t < scene.view.walkTriangleCount; ++t)
    if (TriangleHolds(scene.view.walkTriangles[t], x, y)) return t + 1;
  return 0;
}

bool SortTriangleByX(WalkTriangle& t) {
  // A stable insertion sort of three points: equal x keep the file's order.
  bool changed = false;
  for (int i = 1; i < 3; ++i)
    for (int j = i; j > 0 && t.p[j].x < t.p[j - 1].x; --j) {
      std::swap(t.p[j], t.p[j - 1]);
      changed = true;
    }
  return changed;
}

void ComputeTriangleBounds(WalkTriangle& t) {
  t.top = std::min({t.p[0].y, t.p[1].y, t.p[2].y});
  t.bottom = std::max({t.p[0].y, t.p[1].y, t.p[2].y});
}

void ComputeAllTriangleBounds() {
  for (int t = 0; t < scene.view.walkTriangleCount; ++t)
    ComputeTriangleBounds(scene.view.walkTriangles[t]);
}

bool PointInFootprint(float x, float y, const SceneEntry& e) {
  for (int i = 0; i < 4; ++i) {
    FloatPoint a = Corner(e, i), b = Corner(e, i + 1);
    bool below = BelowEdge(x, y, a, b);
    // An edge running right must have the point on or below it; any other edge, vertical ones
    // included, must have it strictly above. One failed edge excludes the point.
    if (a.x < b.x ? !below : below) return false;
  }
  return true;
}

int FindFootprintAt(float x, float y) {
  for (int i = 0; i < scene.view.entryCount; ++i)
    if (scene.entries[i].convex && PointInFootprint(x, y, scene.entries[i])) return i;
  return -1;
}

WalkPoint NearestWalkPoint(int x, int y) {
  constexpr float kDegree = 3.14159265358979f / 180;
  // best starts at 200, so no ray goes past 200 steps. The angles are 0, 23, ..., 345. On equal
  // distance the earlier angle keeps the win.
  int best = 200, bestAngle = 0;
  for (int angle = 0; angle < 360; angle += 23) {
    float dx = 5 * std::sin(angle * kDegree), dy = 5 * std::cos(angle * kDegree);
    for (int i = 0; i < best; ++i) {
      float px = std::trunc(x + i * dx), py = std::trunc(y + i * dy);
      if (InWalkArea(px, py)) {
        best = i;  // i < best here: a later ray must be strictly nearer to win
        bestAngle = angle;
        break;
      }
    }
  }
  float a = bestAngle * kDegree;
  return {int(x + best * 5 * std::sin(a)), int(y + best * 5 * std::cos(a))};
}

bool SegmentClear(float ax, float ay, float bx, float by) {
  // For a length of 10, two samples are taken, at A and 4 pixels on; the point at 8 and B are not
  // tested. The negated test also catches a NaN length.
  float length = std::trunc(std::hypot(bx - ax, by - ay));
  // Shorter than one step: nothing is sampled, and no step needs computing.
  if (!(length >= 4)) return true;
  float stepX = (bx - ax) / length * 4, stepY = (by - ay) / length * 4;
  int samples = int(length) / 4;
  for (int i = 0; i < samples; ++i) {
    float x = ax + i * stepX, y = ay + i * stepY;
    if (!InWalkArea(x, y) || FindFootprintAt(x, y) >= 0) return false;
  }
  return true;
}

bool InFrontOfAll(float y, const SceneEntry& e) {
  // The comparison is strict: a y equal to any corner's y is not in front.
  for (int i = 0; i < 4; ++i)
    if (!(y > Corner(e, i).y)) return false;
  return true;
}

bool BehindAll(float y, const SceneEntry& e) {
  for (int i = 0; i < 4; ++i)
    if (!(y < Corner(e, i).y)) return false;
  return true;
}

bool AboveUpperEdge(float x, float y, const SceneEntry& e) {
  for (int i = 0; i < 4; ++i) {
    FloatPoint a = Corner(e, i), b = Corner(e, i + 1);
    // One rightward edge with the point above it is enough.
    if (a.x < b.x && !BelowEdge(x, y, a, b)) return true;
  }
  return false;
}

bool BelowLowerEdge(float x, float y, const SceneEntry& e) {
  for (int i = 0; i < 4; ++i) {
    FloatPoint a = Corner(e, i), b = Corner(e, i + 1);
    // One leftward edge with the point on or below it is enough.
    if (b.x < a.x && BelowEdge(x, y, a, b)) return true;
  }
  return false;
}

float RefineScale(float y) {
  const SceneView& v = scene.view;
  return PerspectiveScale(y, v.yTop, v.yBottom, v.scaleBottom) / 3;
}
