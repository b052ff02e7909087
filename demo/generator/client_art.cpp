// The client: a man in a blue-grey overcoat and a brown hat, walking in eight directions (five
// painted, the others their mirror images). He is the hero's figure with the coat's colour
// changed, so that both walk with the same stride.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace {

// The coat's warm tan: hue 30 .. 55 degrees, not too dark (the hat stays brown) and saturated
// (the skin is redder, the trousers bluer).
bool CoatColour(Rgb c) {
  float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi < 0.28f || hi - lo < 0.08f) return false;
  float hue;
  if (hi == c.r)
    hue = 60.0f * std::fmod((c.g - c.b) / (hi - lo), 6.0f);
  else if (hi == c.g)
    hue = 60.0f * ((c.b - c.r) / (hi - lo) + 2.0f);
  else
    hue = 60.0f * ((c.r - c.g) / (hi - lo) + 4.0f);
  return hue >= 30.0f && hue <= 55.0f;
}

// The hero's figure in the client's coat.
Canvas InClientsCoat(Canvas c) {
  const Rgb kSlate{0.62f, 0.72f, 0.86f};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      if (c.Alpha(x, y) < 0.5f || !CoatColour(c.At(x, y))) continue;
      Rgb o = c.At(x, y);
      float light = 0.30f * o.r + 0.59f * o.g + 0.11f * o.b;
      c.Blend(x, y, Scale(kSlate, light * 1.1f), 1.0f);
    }
  return c;
}

}  // namespace

Canvas PaintClient(int directionClass, float phase) {
  return InClientsCoat(PaintHero(directionClass, phase, true));
}

Canvas PaintClientWaving(int stage) {
  return InClientsCoat(PaintHeroWaving(stage));
}

Canvas PaintClientSitting(int depth) {
  return Lowered(PaintClient(0, -1), depth);
}
