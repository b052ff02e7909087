// The client's face portrait: a thin face, grey hair combed back, round spectacles, a worried
// brow and a bow tie; its eye and mouth pictures lie on the same skin, as the hero's do.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace {

const Rgb kClientSkin = Hex(0xd8b49a), kGreyHair = Hex(0xa8a8a4), kRim = Hex(0x30281c);
const Rgb kSuit = Hex(0x3a3440), kShirt = Hex(0xe8e4dc), kBowTie = Hex(0x6a1420);
constexpr float kX = 64, kY = 64, kRx = 27, kRy = 38;

Paint Skin() {
  return [](float x, float y) {
    float light = 1.05f - 0.3f * std::clamp((x - (kX - kRx)) / (2 * kRx), 0.0f, 1.0f);
    return Scale(kClientSkin, light - 0.1f * std::max(0.0f, (y - kY) / kRy));
  };
}

void Skinned(Canvas& c, int x0, int y0) {
  Paint skin = Skin();
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float u = (x0 + x + 0.5f - kX) / kRx, v = (y0 + y + 0.5f - kY) / kRy;
      if (u * u + v * v < 1) c.Blend(x, y, skin(x0 + x + 0.5f, y0 + y + 0.5f), 1);
    }
}

}  // namespace

Canvas PaintClientEyes(int x0, int y0, int stage) {
  int width = 128 - 2 * x0;
  Canvas c(width, 14);
  Skinned(c, x0, y0);
  float open = stage == 0 ? 3.0f : (stage == 1 ? 1.4f : 0.4f);
  for (float x : {width * 0.27f, width * 0.73f}) {
    c.FillEllipse(x, 8, 9, 6.5f, Flat(kRim));  // the spectacles' rims
    c.FillEllipse(x, 8, 7.5f, 5, Skin());
    c.FillEllipse(x, 8, 6, open, Flat(Hex(0xf0ece4)));
    if (stage < 2) c.FillEllipse(x, 8, 2.2f, std::min(open, 2.2f), Flat(Hex(0x3a4a5a)));
    c.FillEllipse(x, 8, 7.5f, 5, Flat(Hex(0xc8dce8)), 0.18f);  // the glass
  }
  c.Line({width * 0.27f + 9, 7}, {width * 0.73f - 9, 7}, 1.5f, kRim);  // the bridge
  return c;
}

Canvas PaintClientMouth(int x0, int y0, int stage) {
  int width = 128 - 2 * x0;
  Canvas c(width, 16);
  Skinned(c, x0, y0);
  c.FillEllipse(width / 2.0f, 6, 9 - stage * 0.8f, 0.8f + stage * 1.2f, Flat(Hex(0x5a2a26)));
  return c;
}

Canvas PaintClientFace(Pt eyes, Pt mouth) {
  Canvas c(128, 128);
  c.FillPolygon({{18, 128}, {34, 106}, {94, 106}, {110, 128}}, Flat(kSuit));
  c.FillPolygon({{52, 106}, {76, 106}, {64, 128}}, Flat(kShirt));
  c.FillRect(57, 94, 71, 108, Flat(Scale(kClientSkin, 0.75f)));  // the neck
  c.FillPolygon({{52, 104}, {63, 109}, {52, 115}}, Flat(kBowTie));
  c.FillPolygon({{76, 104}, {65, 109}, {76, 115}}, Flat(kBowTie));
  c.FillEllipse(64, 109, 3, 3, Flat(Scale(kBowTie, 0.8f)));
  c.FillEllipse(kX, kY, kRx, kRy, Skin());
  c.FillEllipse(37, 66, 3.5f, 8, Flat(Scale(kClientSkin, 0.85f)));  // the ears
  c.FillEllipse(91, 66, 3.5f, 8, Flat(Scale(kClientSkin, 0.7f)));
  // Grey hair combed back: a cap over the crown with lighter strands.
  c.FillEllipse(kX, 36, kRx + 2, 14, Flat(kGreyHair));
  c.FillRect(37, 36, 91, 44, Flat(kGreyHair));
  for (int k = 0; k < 6; ++k)
    c.Line({44.0f + k * 8, 40}, {48.0f + k * 7, 24}, 1.2f, Scale(kGreyHair, 1.25f));
  c.Draw(PaintClientEyes(int(eyes.x), int(eyes.y), 0), int(eyes.x), int(eyes.y));
  // The worried brow: the inner ends raised.
  c.Line({eyes.x + 4, eyes.y - 1}, {eyes.x + 18, eyes.y - 5}, 2, Scale(kGreyHair, 0.6f));
  c.Line({128 - eyes.x - 4, eyes.y - 1}, {128 - eyes.x - 18, eyes.y - 5}, 2,
         Scale(kGreyHair, 0.6f));
  c.Line({59, eyes.y - 9}, {62, eyes.y - 6}, 1, Scale(kClientSkin, 0.8f));
  c.FillPolygon({{62, eyes.y + 12}, {66, eyes.y + 12}, {68, mouth.y - 3}, {60, mouth.y - 3}},
                Flat(Scale(kClientSkin, 0.85f)));  // the nose
  c.Draw(PaintClientMouth(int(mouth.x), int(mouth.y), 0), int(mouth.x), int(mouth.y));
  return c;
}
