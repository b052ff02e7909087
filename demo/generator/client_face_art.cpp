// The persons' face portraits: the client's thin face, grey hair combed back, round spectacles, a
// worried brow and a bow tie; the passer-by's broad, stubbled face under a checked cap, with a
// scarf. Their eye and mouth pictures lie on the same skin, as the hero's do.
#include <algorithm>
#include <cmath>

#include "art.h"

const FaceLook kClientFace = {Hex(0xd8b49a), Hex(0xa8a8a4), Hex(0x3a3440), Hex(0xe8e4dc),
                              Hex(0x6a1420), true,          false};
const FaceLook kPasserbyFace = {Hex(0xc89878), Hex(0x3a2a1e), Hex(0x34402e), Hex(0x8a8070),
                                Hex(0x5a2418), false,         true};

namespace {

const Rgb kRim = Hex(0x30281c);
constexpr float kX = 64, kY = 64, kRx = 27, kRy = 38;

Paint Skin(Rgb skin) {
  return [skin](float x, float y) {
    float light = 1.05f - 0.3f * std::clamp((x - (kX - kRx)) / (2 * kRx), 0.0f, 1.0f);
    return Scale(skin, light - 0.1f * std::max(0.0f, (y - kY) / kRy));
  };
}

void Skinned(Canvas& c, Rgb skin, int x0, int y0) {
  Paint paint = Skin(skin);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float u = (x0 + x + 0.5f - kX) / kRx, v = (y0 + y + 0.5f - kY) / kRy;
      if (u * u + v * v < 1) c.Blend(x, y, paint(x0 + x + 0.5f, y0 + y + 0.5f), 1);
    }
}

}  // namespace

Canvas PaintPersonEyes(const FaceLook& look, int x0, int y0, int stage) {
  int width = 128 - 2 * x0;
  Canvas c(width, 14);
  Skinned(c, look.skin, x0, y0);
  float open = stage == 0 ? 3.0f : (stage == 1 ? 1.4f : 0.4f);
  for (float x : {width * 0.27f, width * 0.73f}) {
    if (look.spectacles) {
      c.FillEllipse(x, 8, 9, 6.5f, Flat(kRim));  // the spectacles' rims
      c.FillEllipse(x, 8, 7.5f, 5, Skin(look.skin));
    }
    c.FillEllipse(x, 8, 6, open, Flat(Hex(0xf0ece4)));
    if (stage < 2) c.FillEllipse(x, 8, 2.2f, std::min(open, 2.2f), Flat(Hex(0x3a4a5a)));
    if (look.spectacles) c.FillEllipse(x, 8, 7.5f, 5, Flat(Hex(0xc8dce8)), 0.18f);  // the glass
  }
  if (look.spectacles) c.Line({width * 0.27f + 9, 7}, {width * 0.73f - 9, 7}, 1.5f, kRim);
  return c;
}

Canvas PaintPersonMouth(const FaceLook& look, int x0, int y0, int stage) {
  int width = 128 - 2 * x0;
  Canvas c(width, 16);
  Skinned(c, look.skin, x0, y0);
  if (look.checkedCap)  // the stubble round the mouth
    for (int k = 0; k < 40; ++k)
      c.FillEllipse(Noise(uint32_t(k * 2 + 1)) * width, 2 + Noise(uint32_t(k * 2 + 2)) * 13, 0.6f,
                    0.6f, Flat(Scale(look.hair, 0.8f)), 0.5f);
  c.FillEllipse(width / 2.0f, 6, 9 - stage * 0.8f, 0.8f + stage * 1.2f, Flat(Hex(0x5a2a26)));
  return c;
}

Canvas PaintPersonFace(const FaceLook& look, Pt eyes, Pt mouth) {
  Canvas c(128, 128);
  c.FillPolygon({{18, 128}, {34, 106}, {94, 106}, {110, 128}}, Flat(look.suit));
  c.FillPolygon({{52, 106}, {76, 106}, {64, 128}}, Flat(look.shirt));
  c.FillRect(57, 94, 71, 108, Flat(Scale(look.skin, 0.75f)));  // the neck
  if (look.spectacles) {                                       // a bow tie
    c.FillPolygon({{52, 104}, {63, 109}, {52, 115}}, Flat(look.tie));
    c.FillPolygon({{76, 104}, {65, 109}, {76, 115}}, Flat(look.tie));
    c.FillEllipse(64, 109, 3, 3, Flat(Scale(look.tie, 0.8f)));
  } else {  // a scarf wound round the neck
    c.FillRect(48, 100, 80, 112, Flat(look.tie));
    c.FillPolygon({{66, 108}, {76, 108}, {80, 126}, {70, 126}}, Flat(Scale(look.tie, 0.8f)));
  }
  c.FillEllipse(kX, kY, kRx, kRy, Skin(look.skin));
  c.FillEllipse(37, 66, 3.5f, 8, Flat(Scale(look.skin, 0.85f)));  // the ears
  c.FillEllipse(91, 66, 3.5f, 8, Flat(Scale(look.skin, 0.7f)));
  if (look.checkedCap) {
    // A flat cap of grey and rust checks pulled low, its peak shading the brow.
    c.FillEllipse(kX, 34, kRx + 6, 16, Flat(look.hair));
    c.FillRect(36, 34, 92, 44, [](float x, float y) {
      return ((int(x) / 5) + (int(y) / 5)) % 2 ? Hex(0x8a8478) : Hex(0x6a3a28);
    });
    c.FillEllipse(kX, 30, kRx + 5, 13, [](float x, float y) {
      return ((int(x) / 5) + (int(y) / 5)) % 2 ? Hex(0x8a8478) : Hex(0x6a3a28);
    });
    c.FillPolygon({{34, 42}, {94, 42}, {98, 48}, {30, 48}}, Flat(Hex(0x4a3020)));  // the peak
  } else {
    // Hair combed back: a cap over the crown with lighter strands.
    c.FillEllipse(kX, 36, kRx + 2, 14, Flat(look.hair));
    c.FillRect(37, 36, 91, 44, Flat(look.hair));
    for (int k = 0; k < 6; ++k)
      c.Line({44.0f + k * 8, 40}, {48.0f + k * 7, 24}, 1.2f, Scale(look.hair, 1.25f));
  }
  c.Draw(PaintPersonEyes(look, int(eyes.x), int(eyes.y), 0), int(eyes.x), int(eyes.y));
  if (look.spectacles) {
    // The worried brow: the inner ends raised.
    c.Line({eyes.x + 4, eyes.y - 1}, {eyes.x + 18, eyes.y - 5}, 2, Scale(look.hair, 0.6f));
    c.Line({128 - eyes.x - 4, eyes.y - 1}, {128 - eyes.x - 18, eyes.y - 5}, 2,
           Scale(look.hair, 0.6f));
  } else {
    // A heavy, level brow.
    c.Line({eyes.x + 4, eyes.y - 3}, {eyes.x + 20, eyes.y - 3}, 3, Scale(look.hair, 0.8f));
    c.Line({128 - eyes.x - 4, eyes.y - 3}, {128 - eyes.x - 20, eyes.y - 3}, 3,
           Scale(look.hair, 0.8f));
  }
  c.Line({59, eyes.y - 9}, {62, eyes.y - 6}, 1, Scale(look.skin, 0.8f));
  c.FillPolygon({{62, eyes.y + 12}, {66, eyes.y + 12}, {68, mouth.y - 3}, {60, mouth.y - 3}},
                Flat(Scale(look.skin, 0.85f)));  // the nose
  c.Draw(PaintPersonMouth(look, int(mouth.x), int(mouth.y), 0), int(mouth.x), int(mouth.y));
  return c;
}
