// The persons' walker records.
#include "world/walkers.h"

#include <algorithm>
#include <cmath>

WalkerTables walkers;
int16_t personSprites[kMaxPersons];

namespace {

constexpr float kLeastPersonScale = 0.01f;

}  // namespace

void ResetWalkersForScene() {
  const SceneView& v = scene.view;
  for (int i = 0; i < kMaxPersons; ++i) {
    PersonWalker& w = walkers.persons[i];
    w = PersonWalker{};
    // No file gives these before SETPERSONDATA: the scene's own perspective, so that a person
    // placed by SETPOSITION alone is scaled as the hero would be there.
    w.far = v.yBottom;
    w.perspectiveFactor = v.scaleBottom;
    w.frameCount = i < scene.personCount ? scene.persons[i].frameCount : 0;
  }
  walkers.scrollMarginLeft = kSceneScrollMarginLeft;
  walkers.scrollMarginRight = kSceneScrollMarginRight;
}

float PersonScale(const PersonWalker& w, const Person& p) {
  if (w.fixedScale) return 1.0f;
  if (w.noPerspective) return w.scale;
  float s;
  // One scale for every person, with the smaller bound of the two the stepping and placing use.
  if (w.far == p.near)
    s = w.perspectiveFactor;  // no range to divide by
  else
    s = (w.y - p.near) * w.perspectiveFactor / static_cast<float>(w.far - p.near);
  if (std::isnan(s)) return 1.0f;
  return std::clamp(s, kLeastPersonScale, 1.0f);
}

void RescalePerson(int i) {
  if (!IsPerson(i)) return;
  walkers.persons[i].scale = PersonScale(walkers.persons[i], scene.persons[i]);
}
