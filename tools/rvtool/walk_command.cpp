// rvtool walk: plans a walk over a scene's walk area exactly as the game does, draws it, and
// checks a scene's walk area for the faults that spoil paths.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands.h"
#include "draw/sprites.h"
#include "formats/png_image.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/paths.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"
#include "script/macro_compiler.h"
#include "world/scene.h"
#include "world/walk_area.h"
#include "world/walk_paths.h"

namespace {

const char kHelp[] =
    "usage: rvtool walk plan ARCHIVE X0 Y0 X1 Y1 [--mode 0|1] [--png OUT.png]\n"
    "       rvtool walk check ARCHIVE\n"
    "plan   loads the scene in the archive (an ACTION\\*.PHK) with the game's loader and plans a\n"
    "       walk from (X0, Y0) to (X1, Y1) as the game does (mode 0: a script's WALKTO, the\n"
    "       default; 1: the player's click). Prints one waypoint per line, then \"start moved\"\n"
    "       or \"straight\" when that applies. --png draws the background with the numbered\n"
    "       triangles, the footprints (convex ones red with their centre, others yellow), the\n"
    "       lights and the path.\n"
    "check  reports triangles not listed by x, degenerate triangles, groups of triangles cut\n"
    "       off from the rest, footprints that are not clockwise, convex footprints outside the\n"
    "       walk area and a perspective whose top equals its bottom; a footprint that is not\n"
    "       convex is a warning. Exits 1 on any fault but a warning.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool walk: %s\n", message.c_str());
  return 1;
}

// Thrown from sceneFailHandler so a loader failure unwinds to the catch in LoadArchiveScene, which
// turns its message into an error line.
struct SceneStop : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Installed as both the file and the archive error handler; it answers false to every error it is
// given.
bool GiveUp(int8_t, const char*) {
  return false;
}

void IgnoreMacroProblem(const MacroProblem&) {}

// Accepts only a whole decimal number in the signed 16-bit range: "-5" passes; "", "12x" and
// "40000" fail.
bool ParseInt(const char* text, int& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || v < -32768 || v > 32767) return false;
  value = int(v);
  return true;
}

// Opens the archive and loads its scene; the error in one line when it cannot.
bool LoadArchiveScene(const std::string& path, std::string& error) {
  // The handlers are global and are set before the archive is opened, so errors met while opening
  // and loading go through them.
  SetFileErrorHandler(GiveUp);
  pakErrorHandler = GiveUp;
  if (!host::FileReadable(path)) {
    error = path + ": no such archive";
    return false;
  }
  int archive = OpenPak(path.c_str());
  if (archive < 0) {
    error = path + ": not a readable archive";
    return false;
  }
  const char* sceneFile = FindSceneMember(archive);
  if (!sceneFile) {
    error = path + ": holds no scene file (.CCG)";
    return false;
  }
  // The archive, the fail handler and the macro handler are all globals, set here before LoadScene
  // runs.
  sceneArchive = archive;
  sceneFailHandler = [](const char* message) { throw SceneStop(message); };
  macroProblemHandler = IgnoreMacroProblem;  // the macros play no part in a walk
  try {
    LoadScene(sceneFile);
  } catch (const SceneStop& stop) {
    std::string message = stop.what();
    // Loader messages may end in newlines or spaces; trimming them keeps the error on one line.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    error = path + ": " + message;
    return false;
  }
  return true;
}

// --- The picture ----------------------------------------------------------------------------

struct Canvas {
  RgbaImage image;
  // Points off the picture are dropped, so drawings may run past the edges.
  void Put(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= int(image.width) || y >= int(image.height)) return;
    uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
    p[0] = uint8_t(rgb >> 16);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb);
    p[3] = 255;
  }
  // Samples the segment at steps + 1 evenly spaced points, one per pixel of its longer axis: from
  // (0, 0) to (10, 3) steps is 11, giving 12 samples. An odd width stamps a square of that side,
  // and dash skips alternate runs of dash samples.
  void Line(double x0, double y0, double x1, double y1, uint32_t rgb, int width = 1, int dash = 0) {
    int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      if (dash && (i / dash) % 2) continue;
      double x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
      for (int dy = -(width / 2); dy <= width / 2; ++dy)
        for (int dx = -(width / 2); dx <= width / 2; ++dx) Put(int(x) + dx, int(y) + dy, rgb);
    }
  }
  // Fills every pixel whose offset lies within radius r; Put clips it.
  void Disc(int cx, int cy, int r, uint32_t rgb) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) Put(cx + x, cy + y, rgb);
  }
  // Digits in a 3 x 5 pixel font, scaled by 2, on a dark box.
  void Number(int x, int y, int value, uint32_t rgb) {
    static const uint8_t kFont[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    // Each row holds three bits with the 4 bit as the left column; a set bit becomes a 2 x 2 block
    // and digits sit 8 pixels apart, so the dark box is 8 pixels per digit wide and 12 high.
    std::string text = std::to_string(value);
    int w = int(text.size()) * 8;
    for (int yy = -1; yy < 11; ++yy)
      for (int xx = -1; xx < w; ++xx) Put(x + xx, y + yy, 0x000000);
    for (size_t i = 0; i < text.size(); ++i) {
      int d = text[i] - '0';
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (kFont[d][row] & (4 >> col))
            for (int s = 0; s < 4; ++s)
              Put(x + int(i) * 8 + col * 2 + s % 2, y + row * 2 + s / 2, rgb);
    }
  }
};

// A canvas the size of the scene background, or 640 x 480 black when there is none, with every
// pixel opaque.
Canvas SceneCanvas() {
  Canvas c;
  const Picture16* bg = scene.view.background.get();
  c.image.width = bg ? bg->width : 640;
  c.image.height = bg ? bg->height : 480;
  c.image.rgba.assign(size_t(c.image.width) * c.image.height * 4, 255);
  for (uint32_t y = 0; y < c.image.height; ++y)
    for (uint32_t x = 0; x < c.image.width; ++x) {
      uint16_t v = bg ? bg->Pixels()[y * bg->width + x] : 0;
      // Dimmed, so that the drawing stands out.
      uint32_t r = ((v >> 11) & 31) * 255 / 31, g = ((v >> 5) & 63) * 255 / 63,
               b = (v & 31) * 255 / 31;
      // Each 5-6-5 field is widened to 0..255 and scaled by 3/5: white 0xFFFF gives 255 per
      // channel and is drawn as 153.
      c.Put(int(x), int(y), ((r * 3 / 5) << 16) | ((g * 3 / 5) << 8) | (b * 3 / 5));
    }
  return c;
}

// Draws the triangle edges, then each triangle's index near its centroid, then the footprints and
// the lights, each layer over the one before.
void DrawWalkArea(Canvas& c) {
  const SceneView& v = scene.view;
  for (int t = 0; t < v.walkTriangleCount; ++t) {
    const WalkTriangle& tri = v.walkTriangles[t];
    for (int i = 0; i < 3; ++i)
      c.Line(tri.p[i].x, tri.p[i].y, tri.p[(i + 1) % 3].x, tri.p[(i + 1) % 3].y, 0x4080ff);
  }
  for (int t = 0; t < v.walkTriangleCount; ++t) {
    const WalkTriangle& tri = v.walkTriangles[t];
    int cx = (tri.p[0].x + tri.p[1].x + tri.p[2].x) / 3,
        cy = (tri.p[0].y + tri.p[1].y + tri.p[2].y) / 3;
    c.Number(cx - 4, cy - 5, t, 0x80c0ff);
  }
  for (int e = 0; e < v.entryCount; ++e) {
    const SceneEntry& entry = scene.entries[e];
    // A footprint whose points are all zero counts as none and is not drawn.
    bool zero = true;
    for (const Point16& q : entry.footprint) zero &= q.x == 0 && q.y == 0;
    if (zero) continue;
    uint32_t colour = entry.convex ? 0xff3030 : 0xffe040;
    for (int i = 0; i < 4; ++i) {
      const Point16 &a = entry.footprint[i], &b = entry.footprint[(i + 1) % 4];
      // Footprint corners are offsets from the entry's position; convex ones are drawn solid and 3
      // wide, the others 1 wide and dashed.
      c.Line(entry.x + a.x, entry.y + a.y, entry.x + b.x, entry.y + b.y, colour,
             entry.convex ? 3 : 1, entry.convex ? 0 : 4);
    }
    if (entry.convex) {
      // footprintCentre is used as it stands, not offset by the entry's position.
      int x = entry.footprintCentre.x, y = entry.footprintCentre.y;
      c.Line(x - 5, y, x + 5, y, colour, 1);
      c.Line(x, y - 5, x, y + 5, colour, 1);
    }
  }
  for (int i = 0; i < v.lightCount; ++i) {
    // A white disc under a smaller amber one leaves a white ring around each light.
    c.Disc(v.lights[i].x, v.lights[i].y, 6, 0xffffff);
    c.Disc(v.lights[i].x, v.lights[i].y, 4, 0xffd040);
  }
}

// Segments are magenta for a straight plan and green otherwise; the start point is a white dot and
// the points are numbered from 0.
void DrawPlan(Canvas& c, const WalkPlan& plan) {
  uint32_t colour = plan.straight ? 0xff60ff : 0x30ff60;
  for (int i = 0; i + 1 < plan.count; ++i)
    c.Line(plan.points[i].x, plan.points[i].y, plan.points[i + 1].x, plan.points[i + 1].y, colour,
           3);
  for (int i = 0; i < plan.count; ++i) {
    c.Disc(plan.points[i].x, plan.points[i].y, 4, i == 0 ? 0xffffff : colour);
    c.Number(plan.points[i].x + 6, plan.points[i].y - 14, i, colour);
  }
}

// Options may come before, between or after the five positionals.
int Plan(int argc, char** argv) {
  std::vector<const char*> positional;
  int mode = 0;
  std::string png;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
      if (std::strcmp(argv[i + 1], "0") != 0 && std::strcmp(argv[i + 1], "1") != 0)
        return Fail("--mode takes 0 or 1");
      // The value was checked to be "0" or "1", so its first character gives the mode.
      mode = argv[++i][0] - '0';
    } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      png = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != 0 && !(argv[i][1] >= '0' && argv[i][1] <= '9')) {
      return Fail(std::string("unknown option ") + argv[i] + " (see rvtool walk --help)");
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() != 5)
    return Fail("plan needs ARCHIVE X0 Y0 X1 Y1 (see rvtool walk --help)");
  int coords[4];
  for (int i = 0; i < 4; ++i)
    if (!ParseInt(positional[i + 1], coords[i]))
      return Fail(std::string("not a coordinate: ") + positional[i + 1]);
  std::string error;
  if (!LoadArchiveScene(positional[0], error)) return Fail(error);
  WalkPlan plan =
      PlanWalk(float(coords[0]), float(coords[1]), float(coords[2]), float(coords[3]), mode);
  // Waypoints are printed before the picture is made, so a PNG failure still leaves them on
  // stdout, with exit status 1.
  for (int i = 0; i < plan.count; ++i) std::printf("%d %d\n", plan.points[i].x, plan.points[i].y);
  if (plan.startMoved) std::printf("start moved\n");
  if (plan.straight) std::printf("straight\n");
  if (!png.empty()) {
    Canvas c = SceneCanvas();
    DrawWalkArea(c);
    DrawPlan(c, plan);
    std::vector<uint8_t> bytes;
    if (!EncodePng(c.image, bytes, error)) return Fail(png + ": " + error);
    if (!host::WriteWholeFile(png, bytes.data(), bytes.size()))
      return Fail(png + ": cannot be written");
  }
  return 0;
}

int Check(int argc, char** argv) {
  if (argc != 1) return Fail("check needs ARCHIVE (see rvtool walk --help)");
  std::string error;
  if (!LoadArchiveScene(argv[0], error)) return Fail(error);
  // Warnings are printed with a prefix; only faults count toward the exit status.
  int faults = CheckWalkArea([](bool warning, const std::string& line) {
    std::printf("%s%s\n", warning ? "warning: " : "", line.c_str());
  });
  return faults == 0 ? 0 : 1;
}

// Twice the signed area of a b c; positive when it turns clockwise on screen.
int64_t Turn(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  // The 64-bit operands keep the products of 16-bit coordinates from overflowing; zero means the
  // three points lie on one line.
  return (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
}

}  // namespace

// Runs every test on the loaded scene and passes each message to report; the result counts faults
// only, since warnings are reported but not counted.
int CheckWalkArea(const std::function<void(bool warning, const std::string& line)>& report) {
  const SceneView& v = scene.view;
  int faults = 0;
  // One buffer serves every message: each test formats into it, then calls fault, which reads it.
  char line[200];
  auto fault = [&](bool warning) {
    report(warning, line);
    faults += !warning;
  };
  for (int t = 0; t < v.walkTriangleCount; ++t) {
    const WalkTriangle& tri = v.walkTriangles[t];
    if (tri.reordered) {
      std::snprintf(line, sizeof line, "triangle %d: points not listed left to right (sorted)", t);
      fault(false);
    }
    const Point16* p = tri.p;
    if (Turn(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y) == 0) {
      std::snprintf(line, sizeof line, "triangle %d: degenerate (no area)", t);
      fault(false);
    }
  }
  // Groups of triangles that meet; every group but the one of triangle 0 is cut off.
  std::vector<int> group(v.walkTriangleCount);
  for (int t = 0; t < v.walkTriangleCount; ++t) group[t] = t;
  // Union-find root with path halving: each visited entry is pointed at its grandparent on the way
  // up.
  auto root = [&](int t) {
    while (group[t] != t) t = group[t] = group[group[t]];
    return t;
  };
  // Every pair is tested, so the cost grows with the square of the triangle count.
  for (int t = 0; t < v.walkTriangleCount; ++t)
    for (int u = t + 1; u < v.walkTriangleCount; ++u) {
      // Connected when the search can step from one into the other in either direction.
      const WalkTriangle &a = v.walkTriangles[t], &b = v.walkTriangles[u];
      Point16 points[15];
      bool meet = false;
      // Two triangles meet when any point MeetingPoints gives for one lies inside the other, tried
      // both ways round.
      for (int n = MeetingPoints(a, b, a.p[0], points); n > 0 && !meet; --n)
        meet = TriangleHolds(b, points[n - 1].x, points[n - 1].y);
      for (int n = MeetingPoints(b, a, b.p[0], points); n > 0 && !meet; --n)
        meet = TriangleHolds(a, points[n - 1].x, points[n - 1].y);
      // The larger root is hung under the smaller, so each group's root is its lowest-numbered
      // triangle and triangle 0's group has root 0.
      if (meet) group[std::max(root(t), root(u))] = std::min(root(t), root(u));
    }
  // Each cut-off group is reported once, at its root t; as t is its lowest member, listing from t
  // upward finds every member.
  for (int t = 1; t < v.walkTriangleCount; ++t) {
    if (root(t) != t || root(0) == t) continue;
    std::string members;
    for (int u = t; u < v.walkTriangleCount; ++u)
      if (root(u) == t) members += " " + std::to_string(u);
    std::snprintf(line, sizeof line, "triangle %d: cut off from triangle 0 (group:%s)", t,
                  members.c_str());
    fault(false);
  }
  for (int e = 0; e < v.entryCount; ++e) {
    const SceneEntry& entry = scene.entries[e];
    const Point16* q = entry.footprint;
    bool zero = true;
    // All-zero footprints mean no footprint and are skipped, as in the drawing.
    for (int i = 0; i < 4; ++i) zero &= q[i].x == 0 && q[i].y == 0;
    if (zero) continue;
    // A footprint that is not convex gets only a warning and none of the later footprint tests.
    if (!entry.convex) {
      std::snprintf(line, sizeof line, "entry %d (%s): footprint not convex: no obstacle", e,
                    entry.name);
      fault(true);
      continue;
    }
    // Only the first three corners decide the turn; a negative value means counter-clockwise on
    // screen.
    if (Turn(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y) < 0) {
      std::snprintf(line, sizeof line, "entry %d (%s): footprint not clockwise", e, entry.name);
      fault(false);
    }
    // With no triangles every footprint would count as outside, so this test is skipped.
    if (v.walkTriangleCount == 0) continue;
    // Wholly outside: no sample of the footprint in the area, no triangle corner in the footprint.
    bool touches = false;
    // Eight samples per edge, from its start up to but not including its end, which the next edge
    // samples: an edge from (0, 0) to (16, 0) gives x = 0, 2, ..., 14.
    for (int i = 0; i < 4 && !touches; ++i) {
      float ax = float(entry.x + q[i].x), ay = float(entry.y + q[i].y);
      float bx = float(entry.x + q[(i + 1) % 4].x), by = float(entry.y + q[(i + 1) % 4].y);
      for (int k = 0; k < 8 && !touches; ++k)
        touches = InWalkArea(ax + (bx - ax) * k / 8, ay + (by - ay) * k / 8);
    }
    touches |= InWalkArea(entry.footprintCentre.x, entry.footprintCentre.y);
    // Also catches a footprint that encloses triangle corners while none of its own samples lies
    // in a triangle.
    for (int t = 0; t < v.walkTriangleCount && !touches; ++t)
      for (const Point16& p : v.walkTriangles[t].p) touches |= PointInFootprint(p.x, p.y, entry);
    if (!touches) {
      std::snprintf(line, sizeof line, "entry %d (%s): footprint wholly outside the walk area", e,
                    entry.name);
      fault(false);
    }
  }
  // The perspective is checked only when the scene has a walk area.
  if (v.walkTriangleCount > 0 && v.yTop == v.yBottom) {
    std::snprintf(line, sizeof line, "perspective: top equals bottom (%d)", v.yTop);
    fault(false);
  }
  return faults;
}

// Dispatches on the first argument; no argument or an unknown one is an error with status 1.
int WalkCommand(int argc, char** argv) {
  if (argc < 1) return Fail("needs plan or check (see rvtool walk --help)");
  if (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (std::strcmp(argv[0], "plan") == 0) return Plan(argc - 1, argv + 1);
  if (std::strcmp(argv[0], "check") == 0) return Check(argc - 1, argv + 1);
  return Fail(std::string("unknown subcommand ") + argv[0] + " (see rvtool walk --help)");
}
