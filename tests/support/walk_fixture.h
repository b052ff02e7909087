// Walk areas for tests and benchmarks: small hand-made ones and seeded grids of triangles with
// footprints, put straight into the scene tables, and their text as a scene description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/scene.h"

struct FootprintSpec {
  int16_t x = 0, y = 0;  // the entry's position
  Point16 corners[4];    // relative to x, y, clockwise on screen
};

struct WalkScene {
  std::vector<WalkTriangle> triangles;  // as listed in the file
  std::vector<FootprintSpec> footprints;
  int16_t yTop = 0, yBottom = 480;
  float scaleBottom = 1.0f;
};

// A triangle of three points as the file lists them.
WalkTriangle Tri(int x1, int y1, int x2, int y2, int x3, int y3);
// The triangles with each corner pushed `pixels` away from its triangle's centre, so that
// neighbours overlap (the search crosses only through points both hold).
std::vector<WalkTriangle> Overlapping(std::vector<WalkTriangle> triangles, int pixels = 4);
// A footprint of four corners relative to (x, y), clockwise on screen.
FootprintSpec Quad(int x, int y, Point16 q0, Point16 q1, Point16 q2, Point16 q3);
// A footprint of the rectangle from (left, top) to (right, bottom), its entry at the top left.
FootprintSpec Box(int left, int top, int right, int bottom);

// Puts the walk area, the perspective and one entry per footprint into the scene tables, the
// triangles sorted and bounded as a scene load leaves them.
void SetWalkScene(const WalkScene& walk);

// A grid of columns x rows cells, two triangles each, with jittered inner corners and
// `footprints` boxes on cells of the grid; with `island`, two more triangles apart from it.
// The grid spans (20, 40) .. (right, 440); its free corners are (30, 50) and (right - 10, 430).
WalkScene SeededWalkScene(uint32_t seed, int columns, int rows, int footprints, bool island);
int SeededRight(bool island);

// The scene description of a walk scene: background TLO.BM, one element per footprint
// (BOX0.BM, BOX1.BM, ...), the perspective and the walk area.
std::string WalkSceneText(const WalkScene& walk);

// The small walk areas of the path tests, each with its golden waypoint list (x,y pairs
// separated by spaces). Each list was checked once on its `rvtool walk plan --png` picture,
// which the rvtool test writes to the test output folder.
struct PathCase {
  const char* name;
  WalkScene walk;
  int x0, y0, x1, y1, mode;
  const char* points;
  bool startMoved, straight;
};
std::vector<PathCase> PathCases();
