// Walk areas for tests and benchmarks.
#include "walk_fixture.h"

#include <cmath>
#include <cstdio>

#include "world/walk_area.h"

WalkTriangle Tri(int x1, int y1, int x2, int y2, int x3, int y3) {
  WalkTriangle t;
  t.p[0] = {int16_t(x1), int16_t(y1)};
  t.p[1] = {int16_t(x2), int16_t(y2)};
  t.p[2] = {int16_t(x3), int16_t(y3)};
  return t;
}

// Each corner moves `pixels` further from its triangle's centroid and is rounded, so that
// neighbours sharing an edge overlap, as MeetingPoints needs. For example, with centroid (1,1) and
// pixels 2, the corner (3,0) becomes (5,-1).
std::vector<WalkTriangle> Overlapping(std::vector<WalkTriangle> triangles, int pixels) {
  for (WalkTriangle& t : triangles) {
    float cx = (t.p[0].x + t.p[1].x + t.p[2].x) / 3.0f,
          cy = (t.p[0].y + t.p[1].y + t.p[2].y) / 3.0f;
    for (Point16& p : t.p) {
      float dx = p.x - cx, dy = p.y - cy, d = std::sqrt(dx * dx + dy * dy);
      // A corner on the centroid has no direction to move in and stays.
      if (d == 0) continue;
      p = {int16_t(std::lround(p.x + dx / d * pixels)),
           int16_t(std::lround(p.y + dy / d * pixels))};
    }
  }
  return triangles;
}

// The corners are offsets from (x, y).
FootprintSpec Quad(int x, int y, Point16 q0, Point16 q1, Point16 q2, Point16 q3) {
  FootprintSpec f;
  f.x = int16_t(x);
  f.y = int16_t(y);
  f.corners[0] = q0;
  f.corners[1] = q1;
  f.corners[2] = q2;
  f.corners[3] = q3;
  return f;
}

// Box(260, 200, 380, 280) gives origin (260, 200) and corners (0,0), (120,0), (120,80), (0,80).
FootprintSpec Box(int left, int top, int right, int bottom) {
  FootprintSpec f;
  f.x = int16_t(left);
  f.y = int16_t(top);
  int16_t w = int16_t(right - left), h = int16_t(bottom - top);
  f.corners[0] = {0, 0};
  f.corners[1] = {w, 0};
  f.corners[2] = {w, h};
  f.corners[3] = {0, h};
  return f;
}

// The scene's walk triangles and entries are replaced. Each triangle is sorted and bounded as it
// is copied, and footprint n becomes the entry BOXn.BM, the same name WalkSceneText writes.
void SetWalkScene(const WalkScene& walk) {
  SceneView& v = scene.view;
  v.yTop = walk.yTop;
  v.yBottom = walk.yBottom;
  v.scaleBottom = walk.scaleBottom;
  v.walkTriangleCount = 0;
  for (const WalkTriangle& t : walk.triangles) {
    WalkTriangle& into = v.walkTriangles[v.walkTriangleCount++];
    into = t;
    into.reordered = SortTriangleByX(into);
    ComputeTriangleBounds(into);
  }
  v.entryCount = 0;
  for (const FootprintSpec& f : walk.footprints) {
    SceneEntry& e = scene.entries[v.entryCount];
    std::snprintf(e.name, sizeof e.name, "BOX%d.BM", v.entryCount);
    ++v.entryCount;
    e.x = f.x;
    e.y = f.y;
    for (int i = 0; i < 4; ++i) e.footprint[i] = f.corners[i];
    ComputeFootprint(e);
  }
}

namespace {

// This is a linear congruential generator, and Below returns the upper half of the state modulo n,
// so n must be positive. The same seed always gives the same sequence.
struct Random {
  uint32_t state;
  int Below(int n) {
    state = state * 1103515245u + 12345u;
    return int((state >> 16) % uint32_t(n));
  }
};

}  // namespace

// With an island the grid ends at 500, leaving 540 to 620 for two triangles that no grid triangle
// reaches.
int SeededRight(bool island) {
  return island ? 500 : 620;
}

// Builds a jittered grid over (20,40) to (right,440), splits each cell into two triangles and
// widens them with Overlapping. It then places footprint boxes in inner cells, and a seed always
// reproduces its scene.
WalkScene SeededWalkScene(uint32_t seed, int columns, int rows, int footprints, bool island) {
  Random random{seed};
  WalkScene walk;
  walk.yTop = 0;
  walk.yBottom = 440;
  const int left = 20, top = 40, right = SeededRight(island), bottom = 440;
  float cellW = float(right - left) / columns, cellH = float(bottom - top) / rows;
  std::vector<Point16> grid((columns + 1) * (rows + 1));
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      int x = int(left + c * cellW), y = int(top + r * cellH);
      // With cellW 60 the jitter is Below(31) - 15, so -15 to 15. Border vertices stay put, which
      // keeps the outer edges straight.
      if (c > 0 && c < columns) x += random.Below(int(cellW / 2) + 1) - int(cellW / 4);
      if (r > 0 && r < rows) y += random.Below(int(cellH / 2) + 1) - int(cellH / 4);
      grid[r * (columns + 1) + c] = {int16_t(x), int16_t(y)};
    }
  auto at = [&](int c, int r) { return grid[r * (columns + 1) + c]; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      Point16 a = at(c, r), b = at(c + 1, r), d = at(c, r + 1), e = at(c + 1, r + 1);
      // Alternate diagonals, so that both kinds of triangle meet.
      if ((r + c) % 2 == 0) {
        walk.triangles.push_back(Tri(a.x, a.y, b.x, b.y, e.x, e.y));
        walk.triangles.push_back(Tri(a.x, a.y, d.x, d.y, e.x, e.y));
      } else {
        walk.triangles.push_back(Tri(a.x, a.y, b.x, b.y, d.x, d.y));
        walk.triangles.push_back(Tri(b.x, b.y, d.x, d.y, e.x, e.y));
      }
    }
  if (island) {
    walk.triangles.push_back(Tri(540, 380, 620, 380, 620, 440));
    walk.triangles.push_back(Tri(540, 380, 540, 440, 620, 440));
  }
  walk.triangles = Overlapping(walk.triangles);
  for (int i = 0; i < footprints; ++i) {
    // Inner cells only, so that the corners stay free.
    int c = 1 + random.Below(columns - 2), r = 1 + random.Below(rows - 2);
    int cx = int(left + (c + 0.5f) * cellW), cy = int(top + (r + 0.5f) * cellH);
    // With cellW 60 the half-width is 20 to 35, so a box is 40 to 70 wide.
    int w = int(cellW / 3) + random.Below(int(cellW / 4) + 1);
    int h = int(cellH / 4) + random.Below(int(cellH / 4) + 1);
    walk.footprints.push_back(Box(cx - w, cy - h, cx + w, cy + h));
  }
  return walk;
}

// The scene as scene-file text: the footprints as elements first, then the perspective line, the
// triangle count and one triangle per line.
std::string WalkSceneText(const WalkScene& walk) {
  std::string text = "[grafiki]\nTLO.BM\n[elementy]\n";
  char line[160];
  for (size_t i = 0; i < walk.footprints.size(); ++i) {
    const FootprintSpec& f = walk.footprints[i];
    // Footprints are named by index, as SetWalkScene names them.
    std::snprintf(line, sizeof line, "BOX%zu.BM 16 %d %d 16.0 0.0 %d %d %d %d %d %d %d %d\n", i,
                  f.x, f.y, f.corners[0].x, f.corners[0].y, f.corners[1].x, f.corners[1].y,
                  f.corners[2].x, f.corners[2].y, f.corners[3].x, f.corners[3].y);
    text += line;
  }
  // The scale is written with two decimals, so 0.333 reads back as 0.33.
  std::snprintf(line, sizeof line, "[perspektywa]\n0 %d %d %.2f\n[obszar_chodu]\n%zu\n", walk.yTop,
                walk.yBottom, double(walk.scaleBottom), walk.triangles.size());
  text += line;
  for (const WalkTriangle& t : walk.triangles) {
    std::snprintf(line, sizeof line, "%d %d  %d %d  %d %d\n", t.p[0].x, t.p[0].y, t.p[1].x,
                  t.p[1].y, t.p[2].x, t.p[2].y);
    text += line;
  }
  return text;
}

namespace {

// Three rectangles that overlap after widening: 100 to 440 by 100 to 160, the square 440 to 500,
// and a leg down to 420.
WalkScene LCorridor() {
  return {Overlapping({Tri(100, 100, 440, 100, 440, 160), Tri(100, 100, 100, 160, 440, 160),
                       Tri(440, 100, 500, 100, 500, 160), Tri(440, 100, 440, 160, 500, 160),
                       Tri(440, 160, 500, 160, 500, 420), Tri(440, 160, 440, 420, 500, 420)}),
          {}};
}

// The room spans 40 to 600 by top to 440, split along one diagonal.
WalkScene Room(std::vector<FootprintSpec> footprints, int top = 40) {
  return {Overlapping({Tri(40, top, 600, top, 600, 440), Tri(40, top, 40, 440, 600, 440)}),
          footprints};
}

FootprintSpec Dart() {  // Q3 pushed in: not convex
  return Quad(260, 200, {0, 0}, {120, 0}, {120, 80}, {90, 30});
}

}  // namespace

// The first flag is set only where the start lies outside the walk area, and the second only where
// the goal does, whose expected plan is then just the two points. Mode 1 on the desk expects an
// empty plan.
std::vector<PathCase> PathCases() {
  return {
      {"one triangle",
       {{Tri(100, 100, 300, 400, 500, 100)}, {}},
       200,
       150,
       400,
       200,
       0,
       "200,150 400,200",
       false,
       false},
      {"L corridor", LCorridor(), 150, 130, 470, 400, 0, "150,130 439,161 470,400", false, false},
      {"goal outside", LCorridor(), 150, 130, 300, 300, 0, "150,130 300,300", false, true},
      {"start outside", LCorridor(), 150, 60, 470, 400, 0, "150,60 150,100 439,159 470,400", true,
       false},
      {"desk between", Room({Box(260, 200, 380, 280)}), 100, 250, 540, 250, 0,
       "100,250 251,286 389,285 540,250", false, false},
      {"desk at the wall", Room({Box(260, 192, 380, 280)}, 190), 100, 230, 540, 230, 0,
       "100,230 252,286 388,285 540,230", false, false},
      {"click on the desk", Room({Box(260, 200, 380, 280)}), 100, 240, 320, 250, 1, "", false,
       false},
      {"walk onto the desk", Room({Box(260, 200, 380, 280)}), 100, 240, 320, 250, 0,
       "100,240 251,286 325,285 320,250", false, false},
      {"nearly collinear",
       {Overlapping({Tri(0, 0, 400, 0, 400, 400), Tri(0, 0, 0, 400, 400, 400)}), {}},
       50,
       100,
       300,
       120,
       0,
       "50,100 300,120",
       false,
       false},
      {"not convex", Room({Dart()}), 100, 240, 540, 240, 0, "100,240 540,240", false, false},
      {"overlapping", Room({Box(200, 150, 330, 300), Box(300, 180, 420, 330)}), 100, 240, 540, 240,
       0, "100,240 193,308 337,307 338,240 540,240", false, false},
  };
}
