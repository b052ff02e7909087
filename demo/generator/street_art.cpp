// The street outside the office, 1016 wide: the office building's door on the left, a street
// lamp, the jeweller's shop under its neon sign in the middle, a fuse box and a parked car on the
// right, all on wet pavement that mirrors the lights.
#include <array>
#include <cmath>
#include <vector>

#include "art.h"

namespace {

constexpr int kWidth = 1016, kHeight = 480;
constexpr float kKerb = 400;      // where the pavement ends and the road begins
constexpr float kWallFoot = 300;  // where the houses stand on the pavement

void PaintSky(Canvas& c) {
  c.FillRect(0, 0, kWidth, 80,
             [](float, float y) { return Mix(Hex(0x070b1c), Hex(0x1a2440), y / 80); });
}

// The house fronts: brick in dark brown and blue, with rows of windows, a few of them lit.
void PaintHouses(Canvas& c) {
  const float fronts[][3] = {{0, 330, 40}, {330, 720, 20}, {720, kWidth, 56}};
  for (int h = 0; h < 3; ++h) {
    float x0 = fronts[h][0], x1 = fronts[h][1], top = fronts[h][2];
    Rgb base = h == 1 ? Hex(0x2a2030) : Hex(0x30241c);
    c.FillRect(x0, top, x1, kWallFoot, [&](float x, float y) {
      bool joint = int(y) % 12 == 0 || (int(x + (int(y) / 12 % 2) * 12) % 24 == 0);
      float shade = 0.85f + 0.15f * Noise(uint32_t(int(x) / 24 * 97 + int(y) / 12));
      return Scale(base, joint ? 0.7f : shade);
    });
    for (float wx = x0 + 30; wx + 40 < x1; wx += 90)
      for (float wy = top + 24; wy + 50 < kWallFoot - 110; wy += 80) {
        bool lit = Noise(uint32_t(wx * 3 + wy)) > 0.6f;
        c.FillRect(wx, wy, wx + 40, wy + 50, [&](float, float y) {
          return lit ? Mix(Hex(0xc89040), Hex(0x6a4020), (y - wy) / 50) : Hex(0x10141e);
        });
        c.FillRect(wx + 19, wy, wx + 21, wy + 50, Flat(Hex(0x1a120c)));
      }
  }
}

// The office building's entrance: a door with a lit transom and a brass plate beside it.
void PaintOfficeDoor(Canvas& c) {
  c.FillRect(40, 100, 150, kWallFoot, Flat(Hex(0x1c140e)));
  c.FillRect(50, 110, 140, 140,
             [](float, float y) { return Mix(Hex(0xe0b060), Hex(0x8a6030), (y - 110) / 30); });
  c.FillRect(54, 146, 136, kWallFoot,
             [](float x, float) { return Scale(Hex(0x4a2e1a), 0.8f + 0.2f * std::sin(x * 0.3f)); });
  c.FillRect(118, 224, 126, 230, Flat(Hex(0xd0a040)));
  c.FillRect(155, 200, 178, 216, Flat(Hex(0xb08a40)));
}

// The jeweller's shop: a dark display window behind bars, the door, and the sign above.
void PaintShop(Canvas& c) {
  c.FillRect(420, 150, 700, kWallFoot, Flat(Hex(0x141018)));
  c.FillRect(432, 176, 590, 286, [](float x, float y) {
    return Mix(Hex(0x1c2636), Hex(0x0c1018), (y - 176) / 110 + 0.1f * std::sin(x * 0.05f));
  });
  for (float bx = 440; bx < 590; bx += 14) c.FillRect(bx, 176, bx + 3, 286, Flat(Hex(0x2c2c30)));
  c.FillRect(606, 170, 688, kWallFoot, Flat(Hex(0x2a1c14)));  // the door
  c.FillRect(614, 180, 680, 236, Flat(Hex(0x18202c)));
  c.FillRect(668, 246, 674, 256, Flat(Hex(0xc0a050)));
  // The alarm's lamp beside the door, dark: its lit glass is an element (PaintAlarmLight).
  c.FillRect(kAlarmX, kAlarmY, kAlarmX + kAlarmWidth, kAlarmY + kAlarmHeight, Flat(Hex(0x202024)));
  c.FillRect(kAlarmX + 2, kAlarmY + 2, kAlarmX + kAlarmWidth - 2, kAlarmY + kAlarmHeight - 2,
             Flat(Hex(0x3a1416)));
  // The neon sign's board with its tubes unlit; the sign's stream lights it (PaintNeon).
  c.Draw(PaintNeon(-1), kNeonX, kNeonY);
}

// Neon tube letters, each a few strokes in a 16 x 22 cell.
using Stroke = std::array<float, 4>;
const std::vector<Stroke>& Letter(char letter) {
  static const std::vector<Stroke>
      kJ = {{14, 0, 14, 18}, {14, 18, 8, 22}, {8, 22, 2, 18}},
      kE = {{2, 0, 2, 22}, {2, 0, 16, 0}, {2, 11, 12, 11}, {2, 22, 16, 22}},
      kW = {{0, 0, 4, 22}, {4, 22, 9, 8}, {9, 8, 14, 22}, {14, 22, 18, 0}},
      kL = {{2, 0, 2, 22}, {2, 22, 16, 22}},
      kS = {{16, 0, 2, 0}, {2, 0, 2, 11}, {2, 11, 16, 11}, {16, 11, 16, 22}, {16, 22, 2, 22}},
      kK = {{2, 0, 2, 22}, {15, 0, 2, 12}, {6, 9, 16, 22}},
      kR = {{2, 22, 2, 0},   {2, 0, 12, 0},   {12, 0, 15, 4}, {15, 4, 15, 8},
            {15, 8, 12, 11}, {12, 11, 2, 11}, {8, 11, 16, 22}};
  switch (letter) {
    case 'J':
      return kJ;
    case 'W':
      return kW;
    case 'L':
      return kL;
    case 'S':
      return kS;
    case 'K':
      return kK;
    case 'R':
      return kR;
    default:
      return kE;
  }
}

// A word of tube letters from (x, y), each cell `scale` times 16 x 22 and `advance` apart; with
// `slant` the letters lean as script does.
void Tubes(Canvas& c, const char* word, float x, float y, float scale, float advance, float slant,
           float width, Rgb colour, uint32_t dark) {
  for (int k = 0; word[k]; ++k) {
    if (dark >> k & 1) continue;
    float lx = x + float(k) * advance;
    for (const Stroke& st : Letter(word[k])) {
      Pt a{lx + scale * (st[0] + slant * (22 - st[1])), y + scale * st[1]};
      Pt b{lx + scale * (st[2] + slant * (22 - st[3])), y + scale * st[3]};
      c.Line(a, b, width, colour);
    }
  }
}

}  // namespace

// The sign: "KESSLER" in green script, "JEWELLER" in red beneath it. The green hums softly and
// steadily round the loop; the red flickers: off for two frames, a letter out, a dim moment.
// Frame -1 is the board with every tube unlit.
Canvas PaintNeon(int frame) {
  Canvas c(kNeonWidth, kNeonHeight);
  c.FillRect(0, 0, kNeonWidth, kNeonHeight, Flat(Hex(0x0c0a0c)));
  c.Line({2, 2}, {kNeonWidth - 2.0f, 2}, 2, Hex(0x5a1820));
  c.Line({2, kNeonHeight - 3.0f}, {kNeonWidth - 2.0f, kNeonHeight - 3.0f}, 2, Hex(0x5a1820));
  Rgb greenOff = Hex(0x1c2a22), redOff = Hex(0x2e1418);
  Tubes(c, "KESSLER", 33, 6, 1.0f, 26, 0.25f, 3, greenOff, 0);
  Tubes(c, "JEWELLER", 68, 36, 0.5f, 14, 0, 2, redOff, 0);
  if (frame < 0) return c;
  const float kTwoPi = 6.2831853f;
  float hum = 0.9f + 0.1f * std::sin(kTwoPi * float(frame) / kNeonFrames);
  Rgb green = Scale(Hex(0x50ff90), hum);
  Tubes(c, "KESSLER", 33, 6, 1.0f, 26, 0.25f, 3, green, 0);
  c.Glow(124, 17, 110, green, 0.25f);
  float red = 1.0f;
  uint32_t dark = 0;
  if (frame == 7 || frame == 8) red = 0;
  if (frame == 9) red = 0.45f;
  if (frame >= 15 && frame <= 17) dark = 1u << 5;  // the second L is out
  if (frame == 20) red = 0.7f;
  if (red > 0) {
    Rgb colour = Mix(redOff, Hex(0xff3040), red);
    Tubes(c, "JEWELLER", 68, 36, 0.5f, 14, 0, 2, colour, dark);
    c.Line({2, 2}, {kNeonWidth - 2.0f, 2}, 2, colour);
    c.Line({2, kNeonHeight - 3.0f}, {kNeonWidth - 2.0f, kNeonHeight - 3.0f}, 2, colour);
    c.Glow(124, 42, 70, colour, 0.2f * red);
  }
  return c;
}

namespace {

// The fuse box on the right house's wall.
void PaintFuseBox(Canvas& c) {
  c.FillRect(760, 200, 800, 250,
             [](float x, float) { return Scale(Hex(0x3c4a40), 0.8f + 0.2f * (x - 760) / 40); });
  c.FillRect(764, 204, 796, 246, Flat(Hex(0x2c3830)));
  c.FillRect(790, 222, 794, 228, Flat(Hex(0xb0b0a0)));
}

// A fruit crate against the right house's wall, its planks dark with rain; a tin can stands on
// it (an element, so that a shot can knock it off).
void PaintCrate(Canvas& c) {
  const float left = 884, right = 940, top = 268, bottom = kWallFoot + 6;
  c.FillRect(left, top, right, bottom,
             [](float, float y) { return Scale(Hex(0x5a4028), int(y) % 9 < 2 ? 0.6f : 0.95f); });
  for (float x : {left, right - 4}) c.FillRect(x, top, x + 4, bottom, Flat(Hex(0x3e2c1a)));
  c.Shadow(912, bottom, 34, 5, 0.5f);
}

// The pavement's wet stones and the road, both mirroring what stands above them.
void PaintGround(Canvas& c) {
  c.FillRect(0, kWallFoot, kWidth, kKerb, [](float x, float y) {
    float t = (y - kWallFoot) / (kKerb - kWallFoot);
    bool joint = int(y - kWallFoot) % 20 == 0 || int(x + (y - kWallFoot) * 0.3f) % 40 == 0;
    return Scale(Mix(Hex(0x24262c), Hex(0x383a40), t), joint ? 0.75f : 1.0f);
  });
  c.FillRect(0, kKerb, kWidth, kKerb + 6, Flat(Hex(0x505058)));
  c.FillRect(0, kKerb + 6, kWidth, kHeight, [](float x, float y) {
    float shine = 0.9f + 0.1f * std::sin(x * 0.02f + y * 0.3f);
    return Scale(Mix(Hex(0x16181e), Hex(0x202228), (y - kKerb) / 80), shine);
  });
  // Reflections: the neon and the lit windows smeared down into the wet ground.
  for (int y = int(kWallFoot) + 2; y < kHeight; ++y) {
    float fade = 0.35f * (1 - (y - kWallFoot) / (kHeight - kWallFoot));
    for (int x = 440; x < 680; ++x) {
      float wobble = std::sin(y * 0.7f + x * 0.05f);
      if (wobble > 0.2f) c.Blend(x, y, (x / 27) % 2 ? Hex(0x50ff90) : Hex(0xff3040), fade * 0.5f);
    }
    for (int x = 270; x < 330; ++x)
      if (std::sin(y * 0.9f + x * 0.2f) > 0.3f) c.Blend(x, y, Hex(0xffd080), fade);
  }
}

// The street lamp: a post with a lantern and its pool of light.
void PaintStreetLamp(Canvas& c) {
  c.FillRect(296, 60, 304, 330, Flat(Hex(0x1a1a1e)));
  c.FillRect(282, 40, 318, 70, Flat(Hex(0x2a2a2e)));
  c.FillRect(286, 46, 314, 64, Flat(Hex(0xffe0a0)));
  c.Glow(300, 60, 120, Hex(0xffd080), 0.5f);
  c.Glow(300, 360, 170, Hex(0xffc070), 0.3f);
}

// The parked car on the road: a dark saloon with round lamps.
void PaintCar(Canvas& c) {
  c.Shadow(900, 452, 120, 14, 0.6f);
  c.FillPolygon({{790, 440},
                 {800, 380},
                 {850, 376},
                 {880, 340},
                 {960, 340},
                 {990, 378},
                 {1010, 384},
                 {1012, 440}},
                [](float, float y) { return Mix(Hex(0x2c3440), Hex(0x101418), (y - 340) / 100); });
  c.FillPolygon({{888, 348}, {950, 348}, {976, 376}, {870, 376}}, Flat(Hex(0x1a2230)));
  for (float wx : {830.0f, 970.0f}) {
    c.FillEllipse(wx, 442, 22, 22, Flat(Hex(0x0c0c0e)));
    c.FillEllipse(wx, 442, 9, 9, Flat(Hex(0x505058)));
  }
  c.FillEllipse(800, 396, 6, 6, Flat(Hex(0xfff0c0)));
}

}  // namespace

Canvas PaintStreet() {
  Canvas c(kWidth, kHeight);
  PaintSky(c);
  PaintHouses(c);
  PaintOfficeDoor(c);
  PaintShop(c);
  PaintFuseBox(c);
  PaintGround(c);
  PaintCrate(c);
  PaintStreetLamp(c);
  PaintCar(c);
  c.Glow(560, 128, 200, Hex(0x40ff80), 0.3f);  // the neon's green over the pavement
  // The rain: thin pale streaks over everything.
  for (int k = 0; k < 700; ++k) {
    float x = Noise(uint32_t(k * 2 + 1)) * kWidth, y = Noise(uint32_t(k * 2 + 2)) * kHeight;
    c.Line({x, y}, {x - 3, y + 14}, 1, Hex(0x8090b0), 0.25f);
  }
  c.Grain(0.05f, 35);
  return c;
}

// The car that passes now and then: a pale taxi seen from the side, its lamps lit, on a
// transparent ground so that it drives over the street.
Canvas PaintPassingCar() {
  Canvas c(220, 84);
  c.FillPolygon({{4, 70}, {12, 40}, {60, 36}, {86, 8}, {150, 8}, {178, 36}, {214, 42}, {216, 70}},
                [](float, float y) { return Mix(Hex(0xc8a040), Hex(0x604818), y / 84); });
  c.FillPolygon({{92, 14}, {146, 14}, {168, 36}, {74, 36}}, Flat(Hex(0x1a2230)));
  c.FillRect(112, 2, 132, 8, Flat(Hex(0xfff0a0)));  // the roof sign
  for (float wx : {46.0f, 176.0f}) {
    c.FillEllipse(wx, 70, 13, 13, Flat(Hex(0x0c0c0e)));
    c.FillEllipse(wx, 70, 5, 5, Flat(Hex(0x707078)));
  }
  c.FillEllipse(212, 50, 4, 4, Flat(Hex(0xfff0c0)));
  return c;
}

// The tin can on the crate: a dented grey cylinder with a faded red label.
Canvas PaintTinCan() {
  Canvas c(16, 22);
  c.FillRect(1, 2, 15, 21, [](float x, float) {
    return Scale(Hex(0x9098a0), 0.55f + 0.45f * std::sin(x / 16 * 3.1416f));
  });
  c.FillRect(1, 7, 15, 15, [](float x, float) {
    return Scale(Hex(0x903020), 0.55f + 0.45f * std::sin(x / 16 * 3.1416f));
  });
  c.FillEllipse(8, 2, 7, 2, Flat(Hex(0xb8c0c8)));
  c.FillRect(4, 10, 6, 12, Flat(Hex(0xd0c8a0)));  // what is left of the label's lettering
  return c;
}

// The jeweller's door standing open: the dark shop behind, a glint of a showcase.
Canvas PaintOpenShopDoor() {
  Canvas c(82, 130);
  c.FillRect(0, 0, 82, 130,
             [](float, float y) { return Mix(Hex(0x08080c), Hex(0x141018), y / 130); });
  c.FillRect(20, 70, 70, 80, Flat(Hex(0x30384a)), 0.8f);
  c.FillRect(0, 0, 8, 130, Flat(Hex(0x2a1c14)));  // the door's edge, swung in
  return c;
}

// The alarm's lamp beside the jeweller's door, lit red on the neon's fuse: bright, or dimmed
// for the moments the sign's red tubes flicker out.
Canvas PaintAlarmLight(bool bright) {
  Canvas c(kAlarmWidth, kAlarmHeight);
  c.FillRect(0, 0, kAlarmWidth, kAlarmHeight, Flat(Hex(0x202024)));
  Rgb glass = bright ? Hex(0xff3030) : Hex(0x8a1c1c);
  c.FillRect(2, 2, kAlarmWidth - 2, kAlarmHeight - 2, Flat(glass));
  c.FillEllipse(5, 5, 2, 2, Flat(Hex(0xffd0c0)), bright ? 0.9f : 0.3f);
  return c;
}
