// Small pictures in one style of brass and dark leather: cursor frames, the selector and its
// buttons, the tool strip, the pointer frame, the slider, guns, shadows and the menu's pictures.
#include <cmath>

#include "art.h"

namespace {

const Rgb kBrass = Hex(0xc8a050), kBrassDark = Hex(0x6a5020), kLeather = Hex(0x3a2418);
const Rgb kInk = Hex(0x1a120c);

Paint Metal(float top, float bottom) {
  return [=](float, float y) { return Mix(Hex(0xf0d890), kBrassDark, (y - top) / (bottom - top)); };
}

// An arrow from the centre towards (dx, dy), with an outline.
void Arrow(Canvas& c, float cx, float cy, float dx, float dy, float size) {
  float nx = -dy, ny = dx;
  Pt tip = {cx + dx * size, cy + dy * size};
  Pt back = {cx - dx * size * 0.8f, cy - dy * size * 0.8f};
  Pt mid = {cx, cy};
  std::vector<Pt> shape = {tip,
                           {mid.x + nx * size * 0.7f, mid.y + ny * size * 0.7f},
                           {mid.x + nx * size * 0.3f, mid.y + ny * size * 0.3f},
                           {back.x + nx * size * 0.3f, back.y + ny * size * 0.3f},
                           {back.x - nx * size * 0.3f, back.y - ny * size * 0.3f},
                           {mid.x - nx * size * 0.3f, mid.y - ny * size * 0.3f},
                           {mid.x - nx * size * 0.7f, mid.y - ny * size * 0.7f}};
  std::vector<Pt> outline;
  for (Pt p : shape) outline.push_back({cx + (p.x - cx) * 1.2f, cy + (p.y - cy) * 1.2f});
  c.FillPolygon(outline, Flat(kInk));
  c.FillPolygon(shape, Metal(cy - size, cy + size));
}

void Pointer(Canvas& c, float tilt) {
  float a = tilt * 0.08f;
  auto at = [&](float x, float y) {
    return Pt{2 + x * std::cos(a) - y * std::sin(a), 2 + x * std::sin(a) + y * std::cos(a)};
  };
  c.FillPolygon({at(0, 0), at(0, 20), at(5, 15), at(9, 23), at(12, 22), at(8, 14), at(15, 14)},
                Flat(kInk));
  c.FillPolygon({at(1, 2), at(1, 17), at(5, 13), at(9, 21), at(10, 20), at(7, 13), at(12, 13)},
                Metal(0, 20));
}

void Magnifier(Canvas& c, float w, float h, float pulse) {
  float r = std::min(w, h) * 0.28f * pulse;
  c.Line({w * 0.55f, h * 0.55f}, {w * 0.9f, h * 0.9f}, 5, kLeather);
  c.FillEllipse(w * 0.4f, h * 0.4f, r + 2, r + 2, Metal(0, h));
  c.FillEllipse(w * 0.4f, h * 0.4f, r - 1, r - 1, Flat(Hex(0x9ab8c8)), 0.8f);
}

// The look cursor's lens: a brass rim and a handle round an empty glass, through which the
// engine shows the scene; its glass ("MASKA") is the disc inside the rim.
float LensRadius(float w, float h) {
  return std::min(w, h) * 0.3f;
}
void Lens(Canvas& c, float w, float h, float pulse) {
  float r = LensRadius(w, h), cx = w * 0.42f, cy = h * 0.42f;
  c.Line({cx + r * 0.7f, cy + r * 0.7f}, {w * 0.95f, h * 0.95f}, 5, kLeather);
  for (int y = 0; y < int(h); ++y)
    for (int x = 0; x < int(w); ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d >= r && d <= r + 3) c.Blend(x, y, Mix(Hex(0xf0d890), kBrassDark, (y + 0.5f) / h), 1);
    }
  // A glint on the rim that comes and goes.
  if (pulse > 0.9f) c.FillEllipse(cx - r * 0.7f, cy - r * 0.7f, 2, 2, Flat(Hex(0xfff8e0)));
}
void LensGlass(Canvas& c, float w, float h) {
  c.FillEllipse(w * 0.42f, h * 0.42f, LensRadius(w, h), LensRadius(w, h), Flat(kInk));
}

// The shooting sight: a ring and a cross that tighten and open again.
void Sight(Canvas& c, float w, float h, int frame) {
  float r = std::min(w, h) * (0.3f + 0.03f * float(frame % 5));
  Rgb red = Hex(0xc03020);
  for (int y = 0; y < int(h); ++y)
    for (int x = 0; x < int(w); ++x) {
      float d = std::hypot(x + 0.5f - w / 2, y + 0.5f - h / 2);
      if (d >= r - 1 && d <= r + 1) c.Blend(x, y, red, 1);
    }
  c.FillRect(w / 2 - 1, 2, w / 2 + 1, h / 2 - 3, Flat(red));
  c.FillRect(w / 2 - 1, h / 2 + 3, w / 2 + 1, h - 2, Flat(red));
  c.FillRect(2, h / 2 - 1, w / 2 - 3, h / 2 + 1, Flat(red));
  c.FillRect(w / 2 + 3, h / 2 - 1, w - 2, h / 2 + 1, Flat(red));
}

void Hand(Canvas& c, float w, float h, bool fist, float grip) {
  Rgb skin = Hex(0xd8a47c);
  c.FillEllipse(w / 2, h * 0.62f, w * 0.28f, h * 0.26f, Flat(skin));
  for (int f = 0; f < 4; ++f) {
    float fx = w * (0.3f + f * 0.13f), length = fist ? h * 0.12f : h * (0.3f - grip * 0.15f);
    c.FillRect(fx - 2.5f, h * 0.5f - length, fx + 2.5f, h * 0.55f,
               Flat(Scale(skin, 0.95f - f * 0.04f)));
  }
  c.FillRect(w * 0.15f, h * 0.85f, w * 0.75f, h, Flat(kLeather));  // the cuff
}

void Watch(Canvas& c, float w, float h, int frame) {
  c.FillEllipse(w / 2, h / 2 + 2, w * 0.4f, h * 0.4f, Metal(0, h));
  c.FillEllipse(w / 2, h / 2 + 2, w * 0.32f, h * 0.32f, Flat(Hex(0xf0e8d0)));
  c.FillRect(w / 2 - 3, 0, w / 2 + 3, 5, Flat(kBrass));
  float a = frame * 0.314f;
  c.Line({w / 2, h / 2 + 2}, {w / 2 + std::sin(a) * w * 0.28f, h / 2 + 2 - std::cos(a) * h * 0.28f},
         2, kInk);
}

void Gun(Canvas& c, float w, float h, int frame) {
  float recoil = frame * 1.5f;
  c.FillRect(w * 0.15f + recoil, h * 0.3f, w * 0.9f, h * 0.45f, Flat(Hex(0x4a4a50)));
  c.FillPolygon({{w * 0.15f + recoil, h * 0.3f},
                 {w * 0.4f + recoil, h * 0.3f},
                 {w * 0.35f + recoil, h * 0.95f},
                 {w * 0.12f + recoil, h * 0.9f}},
                Flat(Hex(0x5a3a22)));
  c.FillEllipse(w * 0.42f + recoil, h * 0.52f, 3, 3, Flat(Hex(0x2a2a30)));
}

}  // namespace

Canvas PaintIcon(const std::string& family, int frame, int w, int h) {
  Canvas c(w, h);
  float fw = float(w), fh = float(h);
  float pulse = 0.85f + 0.15f * std::sin(frame * 0.42f);
  if (family == "CD") {
    Watch(c, fw, fh, frame);
  } else if (family == "WSK" || family == "WSK_PLUS" || family == "WSK_MIN") {
    Pointer(c, float(frame) - 4);
    if (family != "WSK") c.FillRect(fw - 12, fh - 8, fw - 2, fh - 5, Flat(kBrass));
    if (family == "WSK_PLUS") c.FillRect(fw - 8.5f, fh - 12, fw - 5.5f, fh - 1, Flat(kBrass));
  } else if (family == "LUPA") {
    Magnifier(c, fw, fh, pulse);
  } else if (family == "LENS") {
    Lens(c, fw, fh, pulse);
  } else if (family == "GLASS") {
    LensGlass(c, fw, fh);
  } else if (family == "BLIR") {
    Sight(c, fw, fh, frame);
  } else if (family == "FIS" || family == "PIESC") {
    Hand(c, fw, fh, true, 0);
  } else if (family == "HAN" || family == "REKA") {
    Hand(c, fw, fh, false, frame / 10.0f);
  } else if (family == "M") {
    c.FillEllipse(fw / 2, fh / 2, fw * 0.4f * pulse, fh * 0.3f, Flat(kInk));
    for (float ex : {0.35f, 0.65f}) c.FillEllipse(fw * ex, fh / 2, 3, 2, Flat(kBrass));
  } else if (family == "STRZA") {
    Arrow(c, fw / 2, fh / 2, 0.7f, -0.7f, fh * 0.4f);
  } else if (family == "STDN" || family == "STUP" || family == "LEFT" || family == "RIGHT" ||
             family == "TOIN" || family == "TOUT" || family == "SCLF" || family == "SCRG") {
    float dx = 0, dy = 0;
    if (family == "STDN" || family == "TOUT") dy = 1;
    if (family == "STUP" || family == "TOIN") dy = -1;
    if (family == "LEFT" || family == "SCLF") dx = -1;
    if (family == "RIGHT" || family == "SCRG") dx = 1;
    Arrow(c, fw / 2, fh / 2, dx, dy, std::min(fw, fh) * 0.4f * pulse);
  } else if (family == "KOLT" || family == "SPLUWA") {
    Gun(c, fw, fh, frame);
  } else if (family == "BELKA") {
    c.FillRect(0, 0, fw, fh, [&](float x, float y) {
      return Scale(Mix(Hex(0x5a3a24), kLeather, y / fh), 0.9f + 0.1f * std::sin(x * 0.7f));
    });
    c.FillRect(0, 2, fw, 4, Flat(kBrassDark));
    c.FillRect(0, fh - 4, fw, fh - 2, Flat(kBrassDark));
    for (float x = 4; x < fw; x += 44) c.FillEllipse(x, fh / 2, 2, 2, Flat(kBrass));
  } else if (family == "RAMKA" || family == "RAMA") {
    c.FillRect(0, 0, fw, fh, Metal(0, fh));
    if (family == "RAMKA") {  // only the border: the tool shows through
      Canvas border(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) border.Blend(x, y, c.At(x, y), 1);
      c = border;
    } else {
      c.FillRect(6, fh / 2 - 2, fw - 6, fh / 2 + 2, Flat(kInk));
    }
  } else if (family == "SUWAK") {
    c.FillRect(0, 0, fw, fh, Metal(0, fh));
    c.FillRect(fw / 2 - 1, 4, fw / 2 + 1, fh - 4, Flat(kBrassDark));
  } else if (family == "POCISK") {
    c.FillEllipse(fw / 2, fh / 2, fw / 2 - 1, fh / 2 - 1, Flat(kInk));
    c.FillEllipse(fw / 2, fh / 2, fw / 2 - 4, fh / 2 - 4, [&](float x, float y) {
      return Scale(kLeather, 1.3f - 0.5f * (x + y) / (fw + fh));
    });
    for (int k = 0; k < 12; ++k) {
      float a = k * 0.5236f;
      c.FillEllipse(fw / 2 + std::cos(a) * (fw / 2 - 8), fh / 2 + std::sin(a) * (fh / 2 - 8), 2, 2,
                    Flat(kBrass));
    }
    // Each button's sign in its place on the disc: the pointer, the lens, the hand, the fist
    // and, on the second set (POCISK2), the gun over the middle.
    struct Sign {
      const char* family;
      int x, y, w, h;
    };
    const Sign signs[] = {{"STRZA", 54, 70, 22, 38},
                          {"LUPA", 90, 111, 20, 26},
                          {"REKA", 74, 49, 42, 34},
                          {"PIESC", 121, 90, 32, 32}};
    for (const Sign& sign : signs)
      c.Draw(PaintIcon(sign.family, 0, sign.w, sign.h), sign.x, sign.y);
    if (frame == 2) c.Draw(PaintIcon("SPLUWA", 0, 36, 23), 71, 80);
  } else if (family == "CIEN") {
    c.FillEllipse(fw / 2, fh / 2, fw / 2 - 1, fh / 2 - 1, Flat(Hex(0x101010)));
  } else {
    c.FillRect(0, 0, fw, fh, Metal(0, fh));
  }
  return c;
}

// The tool screen: a leather case with a brass-framed grid of 3 x 5 pockets; the coat's case is
// brown, the second outfit's a darker green-grey.
Canvas PaintToolScreen(bool coat) {
  Canvas c(640, 480);
  Rgb hide = coat ? kLeather : Hex(0x263028);
  c.FillRect(0, 0, 640, 480,
             [&](float x, float y) { return Scale(hide, 1.25f - 0.5f * (x + y) / 1120.0f); });
  c.Grain(0.06f, coat ? 11u : 12u);
  // Stitching round the case.
  for (int x = 14; x < 626; x += 10) {
    c.FillRect(float(x), 12, float(x + 5), 14, Flat(kBrassDark));
    c.FillRect(float(x), 466, float(x + 5), 468, Flat(kBrassDark));
  }
  // The grid's frame and its pockets: cells 48 x 52 from (86, 174).
  c.FillRect(80, 168, 236, 440, Metal(168, 440));
  c.FillRect(84, 172, 232, 436, Flat(kInk));
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 5; ++row) {
      float x = 87.0f + 48 * col, y = 175.0f + 52 * row;
      c.FillRect(x, y, x + 45, y + 49, [&](float, float py) {
        return Mix(Scale(hide, 0.9f), Scale(hide, 0.55f), (py - y) / 49);
      });
    }
  // The plate on the right where a click closes the case.
  c.FillRect(300, 180, 600, 420, Flat(Scale(hide, 0.8f)));
  c.Shadow(450, 300, 150, 120, 0.3f);
  return c;
}

// The case's buttons: "A_UP" and "A_DN" arrows in a 40 x 40 brass ring, "OPT" a 152 x 72 plate;
// the pressed state is darker and sunk by a pixel.
Canvas PaintToolButton(const std::string& kind, bool pressed) {
  bool options = kind == "OPT";
  int w = options ? 152 : 40, h = options ? 72 : 40;
  Canvas c(w, h);
  float sink = pressed ? 1.0f : 0.0f;
  if (options) {
    c.FillRect(0, 0, float(w), float(h), Flat(kInk));
    c.FillRect(3 + sink, 3 + sink, float(w) - 3, float(h) - 3, Metal(0, float(h)));
    if (pressed) c.Shadow(w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f, 0.5f);
    for (int k = 0; k < 3; ++k)
      c.FillRect(40 + sink, 20 + k * 12 + sink, 112 + sink, 25 + k * 12 + sink, Flat(kInk));
  } else {
    c.FillEllipse(20, 20, 19, 19, Flat(kInk));
    c.FillEllipse(20 + sink, 20 + sink, 16, 16, Metal(4, 36));
    if (pressed) c.Shadow(20, 20, 18, 18, 0.5f);
    Arrow(c, 20 + sink, 20 + sink, 0, kind == "A_UP" ? -1.0f : 1.0f, 11);
  }
  return c;
}

// The tools the hero finds: 40 x 40, small enough for a tool slot.
Canvas PaintTool(const std::string& name) {
  Canvas c(40, 40);
  if (name == "SPINKA") {  // a hairpin: two dark wires joined by a loop
    c.Line({8, 34}, {30, 6}, 2.2f, Hex(0x2a2a30));
    c.Line({12, 36}, {33, 9}, 2.2f, Hex(0x2a2a30));
    c.FillEllipse(31.5f, 7.5f, 3, 3, Flat(Hex(0x2a2a30)));
    c.Line({9, 33}, {29, 7}, 0.8f, Hex(0x8a8a98));
  } else if (name == "WIZYTOWKA") {  // a card with printed lines
    c.FillPolygon({{4, 12}, {36, 8}, {37, 28}, {5, 32}}, Flat(Hex(0xe8e0c8)));
    for (int k = 0; k < 3; ++k) c.Line({9, 17.0f + k * 5}, {30, 14.5f + k * 5}, 1.0f, kInk);
  } else if (name == "KOLT") {  // the colt in the gutter: a revolver seen from the side
    c.FillRect(8, 14, 34, 19, Flat(Hex(0x70707a)));
    c.FillEllipse(17, 19, 6, 4, Flat(Hex(0x5a5a64)));
    c.FillPolygon({{10, 19}, {16, 19}, {13, 33}, {6, 32}}, Flat(Hex(0x7a5030)));
    c.Line({9, 15}, {33, 15}, 1.0f, Hex(0xd0d0e0));
  } else if (name == "MAPA") {  // a folded city map
    c.FillPolygon({{5, 8}, {35, 6}, {36, 32}, {4, 34}}, Flat(Hex(0xd8d0a8)));
    for (float x : {15.0f, 25.0f}) c.Line({x, 7}, {x, 33}, 1.0f, Hex(0x908868));
    c.Line({8, 20}, {33, 16}, 1.6f, Hex(0xb04030));
  } else if (name == "ROZKLAD") {  // a railway timetable booklet
    c.FillRect(8, 6, 32, 36, Flat(Hex(0x28406a)));
    c.FillRect(11, 10, 29, 16, Flat(Hex(0xe0d8c0)));
  } else if (name == "ZDJECIE") {  // half a torn photograph: a man's head and shoulders
    c.FillPolygon({{5, 6}, {30, 5}, {27, 18}, {33, 24}, {29, 35}, {6, 35}}, Flat(Hex(0xd8d0b8)));
    c.FillRect(8, 9, 27, 32, Flat(Hex(0x6a6458)));
    c.FillEllipse(17, 18, 5, 6, Flat(Hex(0xb8ab94)));
    c.FillRect(11, 11, 23, 14, Flat(Hex(0x3a3026)));  // the checked cap
    c.FillPolygon({{8, 32}, {11, 25}, {23, 25}, {26, 32}}, Flat(Hex(0x302c28)));
  } else if (name == "KLUCZYK") {  // the car's small spare key
    c.FillEllipse(12, 20, 6, 6, Flat(Hex(0xb09040)));
    c.FillEllipse(12, 20, 2.5f, 2.5f, Flat(Hex(0x000000)), 0.0f);
    c.Line({18, 20}, {34, 20}, 3, Hex(0xb09040));
    c.Line({30, 20}, {30, 25}, 2, Hex(0xb09040));
  } else if (name == "KLUCZ") {  // the jeweller's shop key: a long brass key with a ring bow
    c.FillEllipse(9, 20, 7, 7, Flat(Hex(0xc8a048)));
    c.FillEllipse(9, 20, 3, 3, Flat(Hex(0x000000)), 0.0f);
    c.Line({16, 20}, {36, 20}, 3.2f, Hex(0xc8a048));
    c.FillRect(29, 21, 32, 28, Flat(Hex(0xc8a048)));
    c.FillRect(34, 21, 36, 26, Flat(Hex(0xc8a048)));
    c.Line({16, 19}, {35, 19}, 0.8f, Hex(0xfff0b0));
  } else {  // the lock pick: the bent pin with the card's corner as its grip
    c.FillPolygon({{4, 26}, {16, 24}, {17, 36}, {5, 38}}, Flat(Hex(0xe8e0c8)));
    c.Line({12, 30}, {34, 8}, 2.2f, Hex(0x2a2a30));
    c.Line({34, 8}, {37, 12}, 2.0f, Hex(0x2a2a30));
    c.Line({13, 29}, {33, 9}, 0.8f, Hex(0x8a8a98));
  }
  return c;
}
