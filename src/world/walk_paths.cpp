// Path planning: the exhaustive triangle search with its length bound, the refinement that
// smooths a path, steps round footprints and takes shortcuts, and the whole walk plan.
#include "world/walk_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/game_clock.h"
#include "world/walk_area.h"

WaypointList waypoints;
SearchStats searchStats;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSmoothDistance = 6;
constexpr double kPush = 50;            // pixels at full scale
constexpr int32_t kOutsideCost = 2000;  // a detour point outside the walk area

struct Vec {
  double x, y;
};

Vec V(Point16 p) {
  return {double(p.x), double(p.y)};
}

bool Fits16(double v) {
  return v >= -32768 && v <= 32767;  // false for NaN too
}

bool Fits16(Vec v) {
  return Fits16(v.x) && Fits16(v.y);
}

Point16 P16(Vec v) {  // truncates; the caller has checked the range
  return {int16_t(v.x), int16_t(v.y)};
}

int32_t Distance(Vec a, Vec b) {
  return int32_t(std::hypot(b.x - a.x, b.y - a.y));
}

int32_t Distance(Point16 a, Point16 b) {
  return Distance(V(a), V(b));
}

bool Holds(const WalkTriangle& t, Point16 p) {
  return TriangleHolds(t, p.x, p.y);
}

// Segment intersection through the two lines' slopes and offsets. A vertical segment takes the
// difference 1/256 for its x difference; equal slopes never meet; the truncated point counts only
// inside the x and y ranges of both segments.
bool Intersect(Point16 a1, Point16 a2, Point16 b1, Point16 b2, Point16& out) {
  auto line = [](Point16 p, Point16 q, double& slope, double& offset) {
    double d = p.x - q.x;
    if (d == 0) d = 1.0 / 256;
    slope = (p.y - q.y) / d;
    offset = (double(p.x) * q.y - double(p.y) * q.x) / d;
  };
  double slope1, offset1, slope2, offset2;
  line(a1, a2, slope1, offset1);
  line(b1, b2, slope2, offset2);
  if (slope1 == slope2) return false;
  double x = (offset1 - offset2) / (slope2 - slope1);
  double y = (slope2 * offset1 - slope1 * offset2) / (slope2 - slope1);
  if (!Fits16(x) || !Fits16(y)) return false;  // tested before any conversion
  // The 1/256 stand-in leaves x a fraction of a pixel off a vertical segment, and truncation then
  // puts half of all its crossings one pixel beside it, where the range test drops them: such a
  // crossing takes the segment's own x.
  if (a1.x == a2.x)
    x = a1.x;
  else if (b1.x == b2.x)
    x = b1.x;
  int ix = int(x), iy = int(y);
  auto within = [](int v, int p, int q) { return v >= std::min(p, q) && v <= std::max(p, q); };
  if (!within(ix, a1.x, a2.x) || !within(iy, a1.y, a2.y) || !within(ix, b1.x, b2.x) ||
      !within(iy, b1.y, b2.y))
    return false;
  out = {int16_t(ix), int16_t(iy)};
  return true;
}

// --- The triangle search ------------------------------------------------------------------

struct SearchState {
  Point16 stack[kMaxSearchStack];
  int32_t lengths[kMaxSearchStack] = {};
  int depth = 0;
  int32_t total = 0;  // the sum of the recorded lengths
  int32_t best = kNoPathLength;
  bool visited[kMaxWalkTriangles] = {};
  int solutions = 0;
  uint32_t started = 0;  // the callback's call count when the search began
  int32_t steps = 0;
  bool outOfBudget = false;
  Point16 target;
};
SearchState search;

// The deadline counts the 14 ms callback's calls. Where no timer runs (tools, tests, and the
// headless backend, whose time moves only while the program waits) no time passes during a
// search, so only the budget ends a long one, and the result is the same on every machine.
uint32_t CallbackCalls() {
  return gameClock.callbackCalls;
}

bool Stopped() {
  return search.outOfBudget ||
         (search.solutions > 0 && CallbackCalls() - search.started >= kSearchDeadlineCalls);
}

const WalkTriangle& Triangle(int t) {
  return scene.view.walkTriangles[t];
}

int UnvisitedHolding(Point16 p) {
  int n = 0;
  for (int t = 0; t < scene.view.walkTriangleCount; ++t)
    n += !search.visited[t] && Holds(Triangle(t), p);
  return n;
}

void SearchFrom(Point16 p);

// Candidate crossing points are pulled slightly towards their mean; a point within 2 pixels of
// one already kept (both |dx| <= 2 and |dy| <= 2) is dropped; one pass then swaps neighbours
// when the later one is strictly nearer to P.
int PrepareCandidates(Point16 p, Point16* c, int n) {
  int32_t sumX = 0, sumY = 0;
  for (int i = 0; i < n; ++i) {
    sumX += c[i].x;
    sumY += c[i].y;
  }
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    Point16 q = {int16_t((sumX + 20 * c[i].x) / (n + 20)),
                 int16_t((sumY + 20 * c[i].y) / (n + 20))};
    bool near = false;
    for (int k = 0; k < kept && !near; ++k)
      near = std::abs(c[k].x - q.x) <= 2 && std::abs(c[k].y - q.y) <= 2;
    if (!near) c[kept++] = q;
  }
  auto squared = [&](Point16 q) {
    int32_t dx = q.x - p.x, dy = q.y - p.y;
    return dx * dx + dy * dy;
  };
  for (int i = 0; i + 1 < kept; ++i)
    if (squared(c[i + 1]) < squared(c[i])) std::swap(c[i], c[i + 1]);
  return kept;
}

void SearchTriangle(Point16 p, int t) {
  const WalkTriangle& tri = Triangle(t);
  for (int edge = 0; edge < 3 && !Stopped(); ++edge) {
    Point16 x;
    if (!Intersect(p, search.target, tri.p[edge], tri.p[(edge + 1) % 3], x)) continue;
    // Every search from X unmarks what it marked, so "while triangles containing X remain
    // unvisited" would never end: count them once and search that many times.
    for (int n = UnvisitedHolding(x); n > 0 && !Stopped(); --n) SearchFrom(x);
  }
  for (int u = 0; u < scene.view.walkTriangleCount && !Stopped(); ++u) {
    if (search.visited[u]) continue;
    Point16 candidates[15];
    int n = MeetingPoints(tri, Triangle(u), p, candidates);
    for (int i = 0; i < n && !Stopped(); ++i) SearchFrom(candidates[i]);
  }
}

void SearchFrom(Point16 p) {
  if (Stopped()) return;
  // Room for P and the target: pushing the target onto a full stack would make 101 points.
  if (search.depth + 2 > kMaxSearchStack) return;
  // The work budget ends a search that would run on without a first solution.
  if (search.steps >= kSearchBudget) {
    search.outOfBudget = true;
    return;
  }
  ++search.steps;
  int32_t length = search.depth == 0 ? 0 : Distance(search.stack[search.depth - 1], p);
  search.stack[search.depth] = p;
  search.lengths[search.depth] = length;
  ++search.depth;
  search.total += length;
  int32_t rest = Distance(p, search.target);
  if (search.total + rest < search.best) {
    for (int found = FindWalkTriangle(p.x, p.y, 0); found != 0 && !Stopped();
         found = FindWalkTriangle(p.x, p.y, found)) {
      int t = found - 1;
      if (search.visited[t]) continue;
      search.visited[t] = true;
      if (Holds(Triangle(t), search.target)) {
        search.stack[search.depth] = search.target;
        for (int i = 0; i <= search.depth; ++i) waypoints.points[i] = search.stack[i];
        waypoints.count = search.depth + 1;
        search.best = search.total + rest;
        ++search.solutions;
        search.visited[t] = false;
        break;
      }
      SearchTriangle(p, t);
      search.visited[t] = false;
    }
  }
  --search.depth;
  search.total -= length;
}

// --- The waypoint list ----------------------------------------------------------------------

void RemovePoints(WaypointList& list, int first, int last) {  // inclusive
  if (first > last) return;
  std::copy(list.points + last + 1, list.points + list.count, list.points + first);
  list.count -= last - first + 1;
}

bool InsertPoints(WaypointList& list, int at, const Point16* points, int n) {
  if (list.count + n > kMaxWaypoints) return false;
  std::copy_backward(list.points + at, list.points + list.count, list.points + list.count + n);
  std::copy(points, points + n, list.points + at);
  list.count += n;
  return true;
}

// --- Refinement -----------------------------------------------------------------------------

// The direction of a segment from the arc tangent of its slope; a vertical one has no slope and
// takes 90 degrees.
double Direction(Vec a, Vec b) {
  double dx = b.x - a.x;
  return dx == 0 ? kPi / 2 : std::atan((b.y - a.y) / dx);
}

// How far B lies from the line through A and C, truncated.
int32_t LineDistance(Vec a, Vec b, Vec c) {
  double d =
      std::fabs(std::sin(Direction(a, c) - Direction(a, b))) * std::hypot(b.x - a.x, b.y - a.y);
  return Fits16(d) ? int32_t(d) : 32767;
}

Vec Corner(const SceneEntry& e, int i) {
  const Point16& q = e.footprint[i & 3];
  return {double(e.x + q.x), double(e.y + q.y)};
}

void Smooth(WaypointList& list) {
  for (bool removed = true; removed;) {
    removed = false;
    for (int i = 1; i + 1 < list.count; ++i)
      if (LineDistance(V(list.points[i - 1]), V(list.points[i]), V(list.points[i + 1])) <
          kSmoothDistance) {
        RemovePoints(list, i, i);
        removed = true;
        break;
      }
  }
}

// A point just outside the footprint edge whose line is nearest: the foot of the perpendicular
// (truncated), shifted 5 pixels to the outside of that edge.
Point16 MoveOut(Point16 p, const SceneEntry& e) {
  int best = 0;
  int32_t bestDistance = 0;
  for (int i = 0; i < 4; ++i) {
    int32_t d = LineDistance(Corner(e, i), V(p), Corner(e, i + 1));
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  Vec a = Corner(e, best), b = Corner(e, best + 1);
  double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
  double t = squared == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared;
  Vec foot = {std::trunc(a.x + t * dx), std::trunc(a.y + t * dy)};
  Vec out = {foot.x - 5 + (b.y > a.y ? 10 : 0), foot.y - 5 + (b.x < a.x ? 10 : 0)};
  return Fits16(out) ? P16(out) : p;
}

struct Crossing {
  int entry = -1, edge = -1;
  Point16 point;
};

// The footprint edge crossed nearest to the start of segment `k`. `onlyEntry` limits the search
// to one entry (-1: every convex one but `skipEntry`); `skipEdge` leaves one edge out.
bool NearestCrossing(const WaypointList& list, int k, int skipEntry, int onlyEntry, int skipEdge,
                     Crossing& found) {
  Point16 a = list.points[k], b = list.points[k + 1];
  int32_t nearest = 0;
  found = {};
  for (int e = 0; e < scene.view.entryCount; ++e) {
    const SceneEntry& entry = scene.entries[e];
    if (!entry.convex || e == skipEntry || (onlyEntry >= 0 && e != onlyEntry)) continue;
    for (int i = 0; i < 4; ++i) {
      if (i == skipEdge) continue;
      Vec q0 = Corner(entry, i), q1 = Corner(entry, i + 1);
      if (!Fits16(q0) || !Fits16(q1)) continue;
      Point16 c;
      if (!Intersect(a, b, P16(q0), P16(q1), c)) continue;
      int32_t d = Distance(a, c);
      if (found.entry < 0 || d < nearest) {
        found = {e, i, c};
        nearest = d;
      }
    }
  }
  return found.entry >= 0;
}

// C pushed along segment A-B by 50 x s pixels in x and |slope| x 50 x s in y: backwards (towards
// A, rounded to nearest) for an entry point, forwards (truncated) for an exit point. A vertical
// segment has no slope: it is pushed in y only, by 50 x s.
bool PushAlong(Point16 a, Point16 b, Point16 c, bool backwards, Point16& out) {
  double s = RefineScale(c.y), push = kPush * s;
  double dx = b.x - a.x, dy = b.y - a.y, sign = backwards ? -1 : 1;
  auto signOf = [](double v) { return double((v > 0) - (v < 0)); };
  Vec p;
  if (dx == 0)
    p = {double(c.x), c.y + sign * signOf(dy) * push};
  else
    p = {c.x + sign * signOf(dx) * push, c.y + sign * signOf(dy) * std::fabs(dy / dx) * push};
  if (backwards) p = {std::round(p.x), std::round(p.y)};
  if (!Fits16(p)) return false;
  out = P16(p);
  return true;
}

struct Way {
  Point16 points[6];  // entry, at most four corners, exit
  int count = 0;
  int32_t cost = 0;
  bool usable = true;
};

// The way round footprint e over the given corners; each corner pushed away from the centre by
// 50 x s along the centre-to-corner direction, the corner's distance taken as an integer
// (rounded or cut). A corner at the centre stays where it is. Pushed corners are truncated.
Way BuildWay(Point16 entryPoint, Point16 exitPoint, const SceneEntry& e, int first, int last,
             int direction, bool roundDistance) {
  Way way;
  way.points[way.count++] = entryPoint;
  Vec centre = V(e.footprintCentre);
  for (int c = first;; c = (c + direction + 4) % 4) {
    Vec q = Corner(e, c);
    double dx = q.x - centre.x, dy = q.y - centre.y, length = std::hypot(dx, dy);
    double distance = roundDistance ? std::round(length) : std::trunc(length);
    if (distance > 0) {
      double push = kPush * RefineScale(float(q.y)) / distance;
      q = {std::trunc(q.x + dx * push), std::trunc(q.y + dy * push)};
    }
    if (!Fits16(q))
      way.usable = false;
    else
      way.points[way.count++] = P16(q);
    if (c == last) break;
  }
  way.points[way.count++] = exitPoint;
  for (int i = 1; i < way.count; ++i) {
    way.cost += Distance(way.points[i - 1], way.points[i]);
    if (!InWalkArea(way.points[i].x, way.points[i].y)) way.cost += kOutsideCost;
  }
  return way;
}

void MakeDetours(WaypointList& list) {
  int lastEntry = -1, detours = 0;
  for (int k = 0; k + 1 < list.count;) {
    Crossing in, out;
    // At most one detour per place in the list: two overlapping footprints could otherwise
    // take turns without end.
    if (detours >= kMaxWaypoints || !NearestCrossing(list, k, lastEntry, -1, -1, in)) {
      ++k;
      continue;
    }
    // The exit: the next crossing of the same footprint along the path; on this segment only
    // the other edges count. None: no detour.
    int k2 = k;
    bool exitFound = NearestCrossing(list, k, -1, in.entry, in.edge, out);
    while (!exitFound && ++k2 + 1 < list.count)
      exitFound = NearestCrossing(list, k2, -1, in.entry, -1, out);
    Point16 entryPoint, exitPoint;
    if (!exitFound || !PushAlong(list.points[k], list.points[k + 1], in.point, true, entryPoint) ||
        !PushAlong(list.points[k2], list.points[k2 + 1], out.point, false, exitPoint)) {
      ++k;
      continue;
    }
    const SceneEntry& e = scene.entries[in.entry];
    int i = in.edge, j = out.edge;
    Way forward = BuildWay(entryPoint, exitPoint, e, (i + 1) % 4, j, 1, true);
    Way backward = BuildWay(entryPoint, exitPoint, e, i, (j + 1) % 4, -1, false);
    const Way* chosen = nullptr;
    if (forward.usable && (!backward.usable || forward.cost <= backward.cost))
      chosen = &forward;
    else if (backward.usable)
      chosen = &backward;
    // A detour that does not fit the list is left out; the goal stays last.
    if (!chosen || list.count - (k2 - k) + chosen->count > kMaxWaypoints) {
      ++k;
      continue;
    }
    RemovePoints(list, k + 1, k2);
    InsertPoints(list, k + 1, chosen->points, chosen->count);
    ++detours;
    lastEntry = in.entry;
    k += chosen->count;
  }
}

void TakeShortcuts(WaypointList& list) {
  for (int i = 0; i < list.count; ++i)
    for (int j = i; j < list.count - 2;) {
      Point16 a = list.points[i], b = list.points[j + 2];
      if (SegmentClear(a.x, a.y, b.x, b.y)) {
        RemovePoints(list, i + 1, j + 1);
        j = i;
      } else {
        ++j;
      }
    }
}

}  // namespace

int MeetingPoints(const WalkTriangle& t, const WalkTriangle& u, Point16 from, Point16* points) {
  // Every meeting point lies in both triangles' bounding boxes: apart boxes have none.
  auto box = [](const WalkTriangle& w, int16_t& left, int16_t& right) {
    left = std::min({w.p[0].x, w.p[1].x, w.p[2].x});
    right = std::max({w.p[0].x, w.p[1].x, w.p[2].x});
  };
  int16_t tLeft, tRight, uLeft, uRight;
  box(t, tLeft, tRight);
  box(u, uLeft, uRight);
  if (tRight < uLeft || uRight < tLeft || t.bottom < u.top || u.bottom < t.top) return 0;
  int n = 0;
  for (const Point16& corner : u.p)
    if (Holds(t, corner)) points[n++] = corner;
  for (const Point16& corner : t.p)
    if (Holds(u, corner)) points[n++] = corner;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (Intersect(t.p[i], t.p[(i + 1) % 3], u.p[j], u.p[(j + 1) % 3], points[n])) ++n;
  return n == 0 ? 0 : PrepareCandidates(from, points, n);
}

bool FindPath(Point16 start, Point16 goal) {
  ComputeAllTriangleBounds();
  waypoints.count = 0;
  search = SearchState{};
  search.started = CallbackCalls();
  bool found = false;
  if (InWalkArea(goal.x, goal.y)) {
    search.target = goal;
    SearchFrom(start);
    if (InWalkArea(start.x, start.y)) {
      int32_t first = search.best;
      search.target = start;
      SearchFrom(goal);
      if (search.best < first) std::reverse(waypoints.points, waypoints.points + waypoints.count);
    }
    found = waypoints.count > 0;
  }
  searchStats.steps = search.steps;
  searchStats.mostSteps = std::max(searchStats.mostSteps, search.steps);
  searchStats.outOfBudget = search.outOfBudget;
  searchStats.solutions = search.solutions;
  return found;
}

bool RefinePath(int mode) {
  WaypointList& list = waypoints;
  Smooth(list);
  if (list.count == 0) return false;
  Point16 firstWas = {}, lastWas = {};
  bool firstMoved = false, lastMoved = false;
  int e = FindFootprintAt(list.points[0].x, list.points[0].y);
  if (e >= 0) {
    firstWas = list.points[0];
    list.points[0] = MoveOut(firstWas, scene.entries[e]);
    firstMoved = true;
  }
  Point16& last = list.points[list.count - 1];
  e = FindFootprintAt(last.x, last.y);
  if (e >= 0) {
    if (mode == 1) {
      list.count = 0;
      return false;
    }
    lastWas = last;
    last = MoveOut(lastWas, scene.entries[e]);
    lastMoved = true;
  }
  MakeDetours(list);
  TakeShortcuts(list);
  // The remembered points go back on the ends; a full list has its end point replaced instead.
  if (firstMoved && !InsertPoints(list, 0, &firstWas, 1)) list.points[0] = firstWas;
  if (lastMoved && !InsertPoints(list, list.count, &lastWas, 1))
    list.points[list.count - 1] = lastWas;
  return list.count > 0;
}

WalkPlan PlanWalk(float startX, float startY, float goalX, float goalY, int mode) {
  WalkPlan plan;
  Vec startAt = {std::trunc(double(startX)), std::trunc(double(startY))};
  Vec goalAt = {std::trunc(double(goalX)), std::trunc(double(goalY))};
  // A position outside 16 bits cannot be planned, nor walked to: no path and no walk.
  if (!Fits16(startAt) || !Fits16(goalAt)) return plan;
  Point16 start = P16(startAt), goal = P16(goalAt);
  // A click on a footprint plans no walk, whether or not a path would have been found.
  if (mode == 1 && FindFootprintAt(goal.x, goal.y) >= 0) return plan;
  bool found = FindPath(start, goal);
  if (!found) {
    // A start in the walk area is its own nearest point: the same search again would find
    // nothing again, so it is not repeated.
    WalkPoint near = NearestWalkPoint(start.x, start.y);
    if (Fits16(near.x) && Fits16(near.y) && (near.x != start.x || near.y != start.y)) {
      plan.startMoved = true;
      found = FindPath({int16_t(near.x), int16_t(near.y)}, goal);
    }
  }
  if (!found) {
    plan.startMoved = false;
    plan.straight = true;
    plan.points[0] = start;
    plan.points[1] = goal;
    plan.count = 2;
    return plan;
  }
  if (!RefinePath(mode)) {
    plan.startMoved = false;
    return plan;
  }
  // The walker's true position goes in front of a path that began elsewhere.
  if (plan.startMoved && !InsertPoints(waypoints, 0, &start, 1)) waypoints.points[0] = start;
  std::copy(waypoints.points, waypoints.points + waypoints.count, plan.points);
  plan.count = waypoints.count;
  return plan;
}
