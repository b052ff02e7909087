// The scene tables, their lookups by name and id, and the footprint and perspective rules.
#include "world/scene.h"

#include <cmath>
#include <cstring>

SceneTables scene;
int sceneArchive = -1;
void (*sceneLoadProgress)() = nullptr;

namespace {

// Compares a stored name with a request upper-cased first.
bool SameName(const char* stored, const char* request) {
  // Only the request is upper-cased and the stored name is compared as it is; "rook" matches
  // "ROOK", but "ROO" does not, because both strings must end together.
  for (; *stored && *request; ++stored, ++request) {
    char c = *request;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (*stored != c) return false;
  }
  return *stored == *request;
}

// A linear scan from `first` up to `count`: with duplicate names the earliest row wins.
template <typename Row>
int FindByName(const Row* rows, int first, int count, const char* name) {
  for (int i = first; i < count; ++i)
    if (SameName(rows[i].name, name)) return i;
  return -1;
}

// Saturates to the int16 range and truncates toward zero otherwise; a NaN fails the first test and
// gives -32768.
int16_t ClampShort(double v) {
  if (!(v > -32768.0)) return -32768;  // NaN too
  if (v > 32767.0) return 32767;
  return static_cast<int16_t>(v);
}

// The sign of the turn at b on the way a -> b -> c.
int Turn(Point16 a, Point16 b, Point16 c) {
  // Each difference can reach 65535, so the product can overflow an int; int64 holds it.
  int64_t cross = int64_t{b.x - a.x} * (c.y - b.y) - int64_t{b.y - a.y} * (c.x - b.x);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// Only ever raises `moved` by one; at 32767 the two values stay equal.
void NudgeApart(int16_t& moved, int16_t other) {
  if (moved == other && moved < 32767) ++moved;
}

}  // namespace

int FindPersonByName(const char* name) {
  // "ROOK" is tested before the persons' table, so a person stored under that name is never found.
  if (SameName("ROOK", name)) return kHeroPerson;
  return FindByName(scene.persons, 0, scene.personCount, name);
}

int FindAnimaByName(const char* name) {
  return FindByName(scene.animas, 0, scene.animaCount, name);
}

int FindEntryByName(const char* name) {
  return FindByName(scene.entries, 0, scene.view.entryCount, name);
}

int FindDialogueLine(int id) {
  for (int i = 0; i < scene.lineCount; ++i)
    if (scene.lines[i].id == id) return i;
  return -1;
}

int FindAnswerGroup(int32_t id) {
  for (int i = 0; i < scene.groupCount; ++i)
    if (scene.groups[i].id == id) return i;
  return -1;
}

int FindFaceByName(const char* name) {
  return FindByName(scene.faces, 0, scene.faceCount, name);
}

int FindFilmByName(const char* name) {
  return FindByName(scene.films, 0, scene.filmCount, name);
}

int FindSceneSoundByName(const char* name) {
  return FindByName(scene.sounds, 0, scene.soundCount, name);
}

void ComputeFootprint(SceneEntry& e) {
  Point16* p = e.footprint;
  // Diagonals P0-P2 and P1-P3: p0 + t (p2 - p0) = p1 + u (p3 - p1).
  double ax = p[2].x - p[0].x, ay = p[2].y - p[0].y;
  double bx = p[3].x - p[1].x, by = p[3].y - p[1].y;
  double denominator = ax * by - ay * bx;
  double cx, cy;
  if (denominator == 0) {  // parallel diagonals: the mean of the corners
    cx = (p[0].x + p[1].x + p[2].x + p[3].x) / 4.0;
    cy = (p[0].y + p[1].y + p[2].y + p[3].y) / 4.0;
  } else {
    // Cramer's rule for t. Example: square (0,0),(2,0),(2,2),(0,2) gives ax=2, ay=2, bx=-2, by=2,
    // denominator 8, t=0.5 and a centre of (1,1).
    double t = ((p[1].x - p[0].x) * by - (p[1].y - p[0].y) * bx) / denominator;
    cx = p[0].x + t * ax;
    cy = p[0].y + t * ay;
  }
  e.footprintCentre = {ClampShort(e.x + cx), ClampShort(e.y + cy)};
  int turn = Turn(p[0], p[1], p[2]);
  // Only the turns at p1, p2 and p3 are compared; the turn at p0 is not checked.
  e.convex = turn != 0 && Turn(p[1], p[2], p[3]) == turn && Turn(p[2], p[3], p[0]) == turn;
  if (!e.convex) return;
  // The nudges run around the ring in order, so a later nudge compares against a value an earlier
  // one may have raised.
  NudgeApart(p[1].x, p[0].x);
  NudgeApart(p[2].x, p[1].x);
  NudgeApart(p[3].x, p[2].x);
  NudgeApart(p[0].x, p[3].x);
  NudgeApart(p[1].y, p[0].y);
  NudgeApart(p[2].y, p[1].y);
  NudgeApart(p[3].y, p[2].y);
  NudgeApart(p[0].y, p[3].y);
}

float PerspectiveScale(float y, int16_t yTop, int16_t yBottom, float scaleBottom) {
  // A linear ramp from yTop down to yBottom. Example: yTop 100, yBottom 400, scaleBottom 1 and y
  // 250 give 0.5, while y at or above yTop clamps to 0.1.
  float s =
      yBottom == yTop ? scaleBottom : scaleBottom * (y - yTop) / static_cast<float>(yBottom - yTop);
  if (!(s >= 0.1f)) s = 0.1f;  // NaN too
  if (s > 1.0f) s = 1.0f;
  return s;
}
