// The office of the first scene, the farewell picture and the main menu's picture: a detective's
// room at night in 1947, lit by a desk lamp and the neon outside.
#include <cmath>

#include "art.h"

namespace {

constexpr float kFloorTop = 300;  // where the back wall meets the floor
const Pt kVanish = {330, 210};

void PaintWall(Canvas& c) {
  Rgb top = Hex(0x1e2a2c), bottom = Hex(0x3b3a2c);
  c.FillRect(0, 0, 640, kFloorTop, [&](float x, float y) {
    Rgb base = Mix(top, bottom, y / kFloorTop);
    float stripe = (int(x) / 24) % 2 ? 1.0f : 0.93f;  // wallpaper stripes
    return Scale(base, stripe);
  });
  // Skirting board and picture rail.
  c.FillRect(0, kFloorTop - 14, 640, kFloorTop, Flat(Hex(0x2a1a10)));
  c.FillRect(0, 38, 640, 44, Flat(Hex(0x2d2015)));
}

void PaintFloor(Canvas& c) {
  Rgb near = Hex(0x5a3a22), far = Hex(0x2c1c12);
  c.FillRect(0, kFloorTop, 640, 480, [&](float x, float y) {
    float t = (y - kFloorTop) / (480 - kFloorTop);
    // Planks run towards the vanishing point.
    float u = (x - kVanish.x) / (y - kVanish.y) * 90;
    int plank = int(std::floor(u / 9));
    float shade = 0.85f + 0.25f * Noise(uint32_t(plank + 1000));
    float edge = std::fabs(u / 9 - std::round(u / 9)) < 0.04f ? 0.6f : 1.0f;
    return Scale(Mix(far, near, t), shade * edge);
  });
  // A worn rug under the desk.
  c.FillPolygon({{170, 350}, {500, 350}, {560, 440}, {110, 440}}, [](float x, float y) {
    bool band = int((x + y) / 10) % 5 == 0;
    return band ? Hex(0x6e2a22) : Hex(0x4d1c1a);
  });
}

void PaintWindow(Canvas& c) {
  float x0 = 120, y0 = 70, x1 = 270, y1 = 235;
  // The night sky and the city.
  c.FillRect(x0, y0, x1, y1, [&](float, float y) {
    return Mix(Hex(0x0c1430), Hex(0x283a5a), (y - y0) / (y1 - y0));
  });
  for (int b = 0; b < 7; ++b) {
    float bx = x0 + b * 22 - 4, top = y0 + 60 + 60 * Noise(uint32_t(b + 7));
    c.FillRect(bx, top, bx + 20, y1, Flat(Hex(0x0a0f1c)));
    for (int wy = int(top) + 6; wy < y1 - 4; wy += 9)
      for (int wx = int(bx) + 3; wx < bx + 18; wx += 6)
        if (Noise(uint32_t(wx * 31 + wy)) > 0.7f)
          c.FillRect(wx, wy, wx + 3, wy + 4, Flat(Hex(0xd8b860)));
  }
  // The neon sign across the street: a red and a green bar with their glow.
  c.FillRect(x0 + 20, y0 + 40, x0 + 90, y0 + 48, Flat(Hex(0xff4050)));
  c.FillRect(x0 + 60, y0 + 95, x0 + 130, y0 + 101, Flat(Hex(0x40ff80)));
  c.Glow(x0 + 55, y0 + 44, 60, Hex(0xff3040), 0.5f);
  c.Glow(x0 + 95, y0 + 98, 50, Hex(0x30ff70), 0.4f);
  // Rain on the glass.
  for (int i = 0; i < 120; ++i) {
    float rx = x0 + Noise(uint32_t(i * 3)) * (x1 - x0),
          ry = y0 + Noise(uint32_t(i * 3 + 1)) * (y1 - y0);
    c.Line({rx, ry}, {rx - 2, ry + 9}, 1, Hex(0x8090b0), 0.35f);
  }
  // The frame and the cross bars.
  Rgb wood = Hex(0x3a2414);
  c.FillRect(x0 - 8, y0 - 8, x1 + 8, y0, Flat(wood));
  c.FillRect(x0 - 8, y1, x1 + 8, y1 + 12, Flat(Hex(0x4a3020)));
  c.FillRect(x0 - 8, y0, x0, y1, Flat(wood));
  c.FillRect(x1, y0, x1 + 8, y1, Flat(wood));
  c.FillRect((x0 + x1) / 2 - 3, y0, (x0 + x1) / 2 + 3, y1, Flat(wood));
  c.FillRect(x0, (y0 + y1) / 2 - 3, x1, (y0 + y1) / 2 + 3, Flat(wood));
  // Half-open blinds over the top.
  for (int s = 0; s < 6; ++s)
    c.FillRect(x0, y0 + s * 7, x1, y0 + s * 7 + 4, Flat(Hex(0xb8a888)), 0.8f);
  // The blinds' stripes of neon light fall on the floor.
  for (int s = 0; s < 5; ++s) {
    float fy = 380 + s * 16;
    c.FillPolygon({{40, fy}, {150, fy}, {140, fy + 7}, {30, fy + 7}}, Flat(Hex(0x6070a0)), 0.15f);
  }
}

void PaintCabinet(Canvas& c) {
  float x0 = 22, x1 = 96, y0 = 190, y1 = 370;
  c.Shadow(60, y1 + 4, 60, 12, 0.5f);
  c.FillRect(x0, y0, x1, y1, [&](float x, float) {
    return Scale(Hex(0x4e5a4a), 1.1f - 0.35f * (x - x0) / (x1 - x0));
  });
  c.FillRect(x1, y0 + 4, x1 + 10, y1, Flat(Hex(0x2e362c)));
  for (int d = 0; d < 4; ++d) {
    float dy = y0 + 8 + d * 44;
    c.FillRect(x0 + 6, dy, x1 - 6, dy + 36, Flat(Hex(0x5e6a58)));
    c.FillRect(x0 + 28, dy + 12, x1 - 28, dy + 17, Flat(Hex(0xc0a060)));
  }
}

void PaintDoor(Canvas& c) {
  float x0 = 520, x1 = 600, y0 = 110, y1 = 330;
  c.FillRect(x0 - 8, y0 - 8, x1 + 8, y1, Flat(Hex(0x2a1a0e)));
  c.FillRect(x0, y0, x1, y1, [&](float x, float) {
    return Scale(Hex(0x6a4428), 1.05f - 0.3f * (x - x0) / (x1 - x0));
  });
  // The frosted glass panel with the light of the corridor behind it.
  c.FillRect(x0 + 10, y0 + 12, x1 - 10, y0 + 100,
             [&](float, float y) { return Mix(Hex(0xd8cfa0), Hex(0xa89a70), (y - y0 - 12) / 88); });
  // Painted letters on the glass: a few dark strokes.
  for (int i = 0; i < 6; ++i)
    c.FillRect(x0 + 18 + i * 8, y0 + 40, x0 + 23 + i * 8, y0 + 50, Flat(Hex(0x302010)));
  c.FillRect(x0 + 10, y0 + 120, x1 - 10, y1 - 12, Flat(Hex(0x5a3820)));
  c.FillEllipse(x0 + 12, y0 + 125, 4, 4, Flat(Hex(0xd0a850)));
}

void PaintCoatStand(Canvas& c) {
  c.Shadow(488, 352, 22, 6, 0.5f);
  c.FillRect(485, 150, 491, 350, Flat(Hex(0x3a2414)));
  c.Line({488, 350}, {470, 356}, 4, Hex(0x3a2414));
  c.Line({488, 350}, {506, 356}, 4, Hex(0x3a2414));
  // A spare hat on the hook.
  c.FillEllipse(488, 160, 20, 5, Flat(Hex(0x3c3428)));
  c.FillRect(476, 142, 500, 160, Flat(Hex(0x463c2e)));
  c.FillRect(476, 152, 500, 156, Flat(Hex(0x1c1610)));
}

// The desk and the lamp are elements of their own, so that the hero can pass behind them.
Canvas PaintDesk() {
  Canvas d(260, 110);
  Rgb top = Hex(0x5c3820), front = Hex(0x4a2c18);
  d.FillPolygon({{20, 0}, {240, 0}, {256, 22}, {4, 22}}, [&](float x, float) {
    return Scale(top, 0.9f + 0.3f * (1 - std::fabs(x - 150) / 150));
  });
  d.FillRect(4, 22, 256, 30, Flat(Hex(0x2e1a0e)));
  d.FillRect(10, 30, 250, 108, Flat(front));
  for (int side : {0, 1}) {
    float x0 = side ? 170 : 16;
    for (int k = 0; k < 3; ++k) {
      d.FillRect(x0, 36 + k * 24, x0 + 74, 56 + k * 24, Flat(Hex(0x56341c)));
      d.FillRect(x0 + 30, 44 + k * 24, x0 + 44, 48 + k * 24, Flat(Hex(0xc8a060)));
    }
  }
  d.FillRect(94, 30, 166, 108, Flat(Hex(0x24140a)));  // the knee hole
  // Papers, a telephone and a glass on the top.
  d.FillPolygon({{60, 6}, {96, 4}, {100, 16}, {62, 18}}, Flat(Hex(0xd8d0b8)));
  d.FillEllipse(200, 10, 16, 6, Flat(Hex(0x141414)));
  d.FillRect(190, 0, 210, 8, Flat(Hex(0x1c1c1c)));
  d.FillEllipse(140, 8, 5, 4, Flat(Hex(0xa0a8a8)), 0.8f);
  return d;
}

Canvas PaintLamp() {
  Canvas l(60, 70);
  l.FillEllipse(30, 66, 16, 4, Flat(Hex(0x9a7a30)));
  l.FillRect(28, 26, 32, 66, Flat(Hex(0xb08a38)));
  // The green glass shade, lit from inside.
  l.FillPolygon({{6, 30}, {12, 12}, {48, 12}, {54, 30}},
                [](float, float y) { return Mix(Hex(0x2a8a4a), Hex(0x0e4a22), (y - 12) / 18); });
  l.FillRect(6, 29, 54, 32, Flat(Hex(0xfff0a0)));
  return l;
}

// The filing cabinet's shape (body and side): an element of its own so that its footprint has an
// entry to belong to. The rug stays painted on the floor: an element there would take the clicks
// that walk the hero over it.
Canvas CabinetShape() {
  Canvas c(90, 186);
  c.FillRect(2, 2, 86, 184, Flat(Hex(0xffffff)));
  return c;
}

// A matchbox, lying on the spare hat: a red label with a yellow flame, in the room's dim light.
Canvas PaintMatches() {
  Canvas m(22, 12);
  m.FillRect(0, 2, 22, 12, Flat(Hex(0x5a4630)));
  m.FillRect(1, 0, 21, 10,
             [](float, float y) { return Mix(Hex(0xa02820), Hex(0x701810), y / 10); });
  m.FillEllipse(11, 5, 3, 4, Flat(Hex(0xe0b030)));
  m.FillRect(1, 8, 21, 10, Flat(Hex(0x3a2a1a)));  // the striking strip
  return m;
}

// The finished room's pixels under an element's shape.
Canvas LitCutOut(const Canvas& room, const Element& e) {
  Canvas out(e.picture.width(), e.picture.height());
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      if (e.picture.Alpha(x, y) >= 0.5f) out.Blend(x, y, room.At(e.x + x, e.y + y), 1);
  return out;
}

// A plain wooden chair against the wall, seen from the front: its back with two slats, the
// seat and four legs. 46 x 84, its feet on the floor at its bottom.
Canvas PaintChair() {
  Canvas ch(46, 84);
  Rgb wood = Hex(0x5a3a1e), dark = Hex(0x3a2412);
  for (float x : {4.0f, 40.0f}) ch.FillRect(x, 0, x + 4, 84, Flat(wood));   // back posts, legs
  ch.FillRect(3, 0, 45, 7, Flat(wood));                                     // the top rail
  for (float y : {16.0f, 28.0f}) ch.FillRect(8, y, 40, y + 4, Flat(dark));  // slats
  ch.FillPolygon({{0, 44}, {46, 44}, {44, 54}, {2, 54}}, Flat(Scale(wood, 1.2f)));  // the seat
  for (float x : {10.0f, 32.0f}) ch.FillRect(x, 54, x + 4, 80, Flat(dark));         // front legs
  return ch;
}

// The rug's border: a band along its edges and the fringes at its front and back, in a picture
// from (106, 344); the rug's field stays painted on the floor, so that a click there still walks
// the hero over it.
constexpr float kRugLeft = 106, kRugTop = 344;
Canvas PaintRugBorder() {
  Canvas r(458, 104);
  auto at = [](float x, float y) { return Pt{x - kRugLeft, y - kRugTop}; };
  Rgb band = Hex(0x9a6a2a), edge = Hex(0x2a0e0c);
  const Pt corners[] = {at(176, 355), at(494, 355), at(550, 435), at(120, 435)};
  for (int k = 0; k < 4; ++k) {
    r.Line(corners[k], corners[(k + 1) % 4], 7, band);
    r.Line(corners[k], corners[(k + 1) % 4], 1.5f, edge);
  }
  for (float x = 112; x < 558; x += 6) r.Line(at(x, 440), at(x + 1, 447), 1.5f, Hex(0xc8b48a));
  for (float x = 172; x < 498; x += 6) r.Line(at(x, 350), at(x, 345), 1.5f, Hex(0xa89470));
  return r;
}

Canvas PaintBlotter() {
  Canvas b(56, 14);
  b.FillPolygon({{6, 0}, {52, 0}, {56, 14}, {0, 14}}, Flat(Hex(0x2c4a30)));
  b.FillRect(0, 11, 56, 14, Flat(Hex(0x6a4a28)));
  return b;
}

Canvas PaintLetter() {
  Canvas l(30, 12);
  l.FillPolygon({{4, 0}, {28, 1}, {30, 12}, {0, 11}}, Flat(Hex(0xe8e0c8)));
  for (int row = 0; row < 3; ++row)
    l.Line({6, 3.0f + row * 3}, {24, 3.5f + row * 3}, 1, Hex(0x504840), 0.7f);
  return l;
}

// A wicker wastebasket, tapering to its foot, with a crumpled sheet showing over its rim.
// 30 x 38, its foot on the floor at its bottom.
Canvas PaintWastebasket() {
  Canvas b(30, 38);
  Rgb wicker = Hex(0x7a5a32), dark = Hex(0x4a3418);
  b.FillPolygon({{1, 8}, {29, 8}, {25, 38}, {5, 38}}, Flat(wicker));
  for (float y = 12; y < 38; y += 5) b.Line({2, y}, {28, y}, 1.0f, dark, 0.8f);
  for (float x = 6; x < 27; x += 5) b.Line({x, 9}, {x * 0.85f + 2.5f, 37}, 1.0f, dark, 0.6f);
  b.FillEllipse(15, 8, 14, 3, Flat(Hex(0x2a1c0c)));  // the opening
  b.FillEllipse(12, 6, 7, 5, Flat(Hex(0xd8d0b8)));   // the crumpled sheet
  b.Line({8, 5}, {15, 8}, 1.0f, Hex(0x9a9480));
  return b;
}

// The client's grey felt hat, seen from the front: brim, crown and band. 34 x 16.
Canvas PaintHat() {
  Canvas h(34, 16);
  h.FillEllipse(17, 13, 16, 3, Flat(Hex(0x4a4c50)));
  h.FillPolygon({{7, 13}, {9, 2}, {25, 2}, {27, 13}}, Flat(Hex(0x5a5c62)));
  h.FillRect(8, 9, 26, 12, Flat(Hex(0x202024)));
  h.Line({12, 3}, {22, 3}, 1.5f, Hex(0x3a3c40));  // the crease
  return h;
}

// A thing on the desk top under the lamp: its own colours, warmed and shaded as the room is
// where it lies.
Canvas LitSheet(const Canvas& room, const Element& e) {
  Canvas out(e.picture.width(), e.picture.height());
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      float alpha = e.picture.Alpha(x, y);
      if (alpha < 0.5f) continue;
      Rgb own = e.picture.At(x, y), lit = room.At(e.x + x, e.y + y);
      out.Blend(x, y, Mix(own, lit, 0.45f), 1);
    }
  return out;
}

}  // namespace

Office PaintOffice() {
  Canvas c(640, 480);
  PaintWall(c);
  PaintFloor(c);
  PaintWindow(c);
  PaintCabinet(c);
  PaintDoor(c);
  PaintCoatStand(c);
  Element desk{PaintDesk(), 220, 262};
  Element lamp{PaintLamp(), 390, 208};
  c.Shadow(350, 372, 150, 20, 0.6f);
  c.Draw(desk.picture, desk.x, desk.y);
  c.Draw(lamp.picture, lamp.x, lamp.y);
  // The lamp's warm pool of light, the window's cold one, and dark corners.
  c.Glow(420, 262, 230, Hex(0xffc060), 0.55f);
  c.Glow(195, 150, 160, Hex(0x5060a0), 0.25f);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      float u = (x - 330) / 420.0f, v = (y - 250) / 330.0f;
      float dark = std::min(0.6f, (u * u + v * v) * 0.6f);
      c.Blend(x, y, Hex(0x000000), dark);
    }
  c.Grain(0.06f, 34);
  // The elements carry the same light as the room around them.
  desk.picture = LitCutOut(c, desk);
  lamp.picture = LitCutOut(c, lamp);
  Element cabinet{CabinetShape(), 20, 188};
  cabinet.picture = LitCutOut(c, cabinet);
  // The drawer front is the desk's own, cut from it: closed it looks the same; pulled out the
  // desk's painted front shows above it as the drawer's side.
  Element drawer{desk.picture.Crop(170, 36, 74, 20), desk.x + 170, desk.y + 36};
  Element blotter{PaintBlotter(), 240, 264};
  blotter.picture = LitSheet(c, blotter);
  Element paper{PaintLetter(), 228, 262};
  paper.picture = LitSheet(c, paper);
  Element chair{PaintChair(), 160, 222};
  chair.picture = LitSheet(c, chair);
  Element rug{PaintRugBorder(), int(kRugLeft), int(kRugTop)};
  rug.picture = LitSheet(c, rug);
  Element basket{PaintWastebasket(), 112, 334};
  basket.picture = LitSheet(c, basket);
  return {c,      desk,    lamp,   cabinet, chair, rug, {PaintMatches(), 477, 131}, drawer, paper,
          blotter, basket, {PaintHat(), 0, 500}};
}

Canvas PaintFan(int frame) {
  Canvas f(120, 44);
  f.FillRect(58, 0, 62, 20, Flat(Hex(0x1c1c1c)));  // the rod from the ceiling
  for (int blade = 0; blade < 4; ++blade) {
    float a = (blade * 90 + frame * 22.5f) * 3.14159265f / 180;
    Pt tip{60 + 56 * std::cos(a), 26 + 12 * std::sin(a)};
    f.Line({60, 26}, tip, 7 - 3 * std::fabs(std::sin(a)), Hex(0x4a3422));
  }
  f.FillEllipse(60, 26, 9, 6, Flat(Hex(0x2a2a2a)));
  return f;
}

Canvas PaintClock(int quarter) {
  Canvas k(40, 40);
  k.FillEllipse(20, 20, 19, 19, Flat(Hex(0x3a2410)));
  k.FillEllipse(20, 20, 16, 16, Flat(Hex(0xd8d0b0)));
  for (int h = 0; h < 12; ++h) {
    float a = h * 3.14159265f / 6;
    k.FillEllipse(20 + 13 * std::sin(a), 20 - 13 * std::cos(a), 1.2f, 1.2f, Flat(Hex(0x302010)));
  }
  float minute = quarter * 3.14159265f / 2, hour = minute / 12 + 3.14159265f * 5 / 3;
  k.Line({20, 20}, {20 + 7 * std::sin(hour), 20 - 7 * std::cos(hour)}, 2.4f, Hex(0x101010));
  k.Line({20, 20}, {20 + 13 * std::sin(minute), 20 - 13 * std::cos(minute)}, 1.6f, Hex(0x101010));
  k.FillEllipse(20, 20, 2, 2, Flat(Hex(0x802010)));
  return k;
}

Canvas PaintLampReflection() {
  return PaintLamp().Mirrored();
}

Canvas PaintGlass() {
  return Canvas(60, 70);
}

Canvas PaintFarewell() {
  Canvas c(640, 480);
  // The city at dawn: a pale sky over dark roofs, the street still wet.
  c.FillRect(0, 0, 640, 300,
             [](float, float y) { return Mix(Hex(0x2a3a60), Hex(0xe8a878), y / 300); });
  c.FillEllipse(470, 300, 60, 60, Flat(Hex(0xffd8a0)));
  for (int b = 0; b < 20; ++b) {
    float bx = b * 34 - 10, top = 150 + 120 * Noise(uint32_t(b + 50));
    c.FillRect(bx, top, bx + 32, 320, Flat(Hex(0x1a1c28)));
  }
  c.FillRect(0, 320, 640, 480,
             [](float, float y) { return Mix(Hex(0x202430), Hex(0x403c44), (y - 320) / 160); });
  // The dawn reflected in the wet street.
  c.FillRect(420, 330, 520, 480, Flat(Hex(0xe8a878)), 0.25f);
  c.Grain(0.05f, 8);
  return c;
}

Canvas PaintMenuBackground() {
  Office office = PaintOffice();
  Canvas c = office.background;
  c.FillRect(0, 0, 640, 480, Flat(Hex(0x000000)), 0.45f);
  return c;
}
