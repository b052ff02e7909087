// The office's client and the street's passer-by: each the hero's figure in other clothes, so
// that all walk with the same stride. The client wears a blue-grey overcoat and a brown hat;
// the passer-by a dark green work coat and a checked cap.
#include <algorithm>
#include <cmath>

#include "art.h"

const PersonLook kClientLook = {Rgb{0.62f, 0.72f, 0.86f}, false};
const PersonLook kPasserbyLook = {Rgb{0.40f, 0.52f, 0.38f}, true};

namespace {

// The hue of a colour in degrees, or -1 for a grey one.
float Hue(Rgb c) {
  float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi - lo < 0.02f) return -1;
  if (hi == c.r) return 60.0f * std::fmod((c.g - c.b) / (hi - lo) + 6.0f, 6.0f);
  if (hi == c.g) return 60.0f * ((c.b - c.r) / (hi - lo) + 2.0f);
  return 60.0f * ((c.r - c.g) / (hi - lo) + 4.0f);
}

// The coat's warm tan: hue 30 .. 55 degrees, not too dark (the hat stays brown) and saturated
// (the skin is redder, the trousers bluer).
bool CoatColour(Rgb c) {
  float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  float hue = Hue(c);
  return hi >= 0.28f && hi - lo >= 0.08f && hue >= 30.0f && hue <= 55.0f;
}

// The hat's dark brown felt and band, above the face: dark and warm.
bool HatColour(Rgb c, int y) {
  float hi = std::max({c.r, c.g, c.b}), hue = Hue(c);
  return y < kHeroFootY - 200 && hi < 0.28f && hue >= 15.0f && hue <= 60.0f;
}

Canvas Dressed(const PersonLook& look, Canvas c) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      if (c.Alpha(x, y) < 0.5f) continue;
      Rgb o = c.At(x, y);
      float light = 0.30f * o.r + 0.59f * o.g + 0.11f * o.b;
      if (CoatColour(o)) {
        c.Blend(x, y, Scale(look.coat, light * 1.1f), 1.0f);
      } else if (look.checkedCap && HatColour(o, y)) {
        // Grey and rust checks of four pixels, shaded as the felt was.
        bool check = ((x / 4) + (y / 4)) % 2 == 0;
        Rgb cloth = check ? Hex(0x8a8478) : Hex(0x6a3a28);
        c.Blend(x, y, Scale(cloth, 0.6f + light * 2.0f), 1.0f);
      }
    }
  return c;
}

}  // namespace

Canvas PaintPerson(const PersonLook& look, int directionClass, float phase) {
  return Dressed(look, PaintHero(directionClass, phase, true));
}

Canvas PaintClientWaving(int stage) {
  return Dressed(kClientLook, PaintHeroWaving(stage));
}

Canvas PaintClientSitting(int depth) {
  return Lowered(PaintPerson(kClientLook, 0, -1), depth);
}
