// The demo's films: the torn photograph turned over, the client's cigarette and its smoke, the
// hero's question mark; and the oval window's clearing counts and ring.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "draw/text.h"

namespace {

constexpr float kPi = 3.14159265f;

// A sepia portrait: a man in a checked cap, head and shoulders.
Canvas PaintPortrait(int w, int h) {
  Canvas c(w, h);
  c.FillRect(0, 0, float(w), float(h), [&](float x, float y) {
    float v = 1 - 0.35f * std::hypot(x / w - 0.5f, y / h - 0.45f);
    return Scale(Hex(0xc8a878), v);
  });
  float cx = w / 2.0f;
  // Shoulders in a dark coat, and the collar.
  c.FillEllipse(cx, h + 10.0f, w * 0.42f, h * 0.42f, Flat(Hex(0x3a2a1c)));
  c.FillPolygon({{cx - 10, h * 0.7f}, {cx + 10, h * 0.7f}, {cx, h * 0.86f}}, Flat(Hex(0xe8d8b8)));
  // The face.
  c.FillEllipse(cx, h * 0.5f, w * 0.17f, h * 0.22f, Flat(Hex(0xa07850)));
  c.Shadow(cx + 6, h * 0.55f, w * 0.12f, h * 0.18f, 0.3f);
  c.FillEllipse(cx - 7, h * 0.48f, 2.2f, 1.6f, Flat(Hex(0x2a1a10)));
  c.FillEllipse(cx + 7, h * 0.48f, 2.2f, 1.6f, Flat(Hex(0x2a1a10)));
  c.Line({cx, h * 0.5f}, {cx - 2, h * 0.58f}, 1.6f, Hex(0x6a4a30));
  c.Line({cx - 6, h * 0.64f}, {cx + 6, h * 0.64f}, 1.6f, Hex(0x4a2a18));
  // The checked cap with its peak.
  c.FillEllipse(cx, h * 0.3f, w * 0.22f, h * 0.11f, [&](float x, float y) {
    bool check = (int(x / 5) + int(y / 5)) % 2 == 0;
    return check ? Hex(0x5a4a38) : Hex(0x9a8a70);
  });
  c.FillEllipse(cx - 4, h * 0.37f, w * 0.2f, h * 0.035f, Flat(Hex(0x3a2e22)));
  c.Grain(0.05f, 17);
  return c;
}

// The back of the photograph: cream paper with a pencilled note.
Canvas PaintPhotoBack(int w, int h) {
  Canvas c(w, h);
  c.FillRect(0, 0, float(w), float(h), Flat(Hex(0xe6dcc4)));
  for (int line = 0; line < 3; ++line) {
    float y = h * 0.3f + line * 14;
    for (int word = 0; word < 4; ++word) {
      float x = 12 + word * (w - 24) / 4.0f;
      c.Line({x, y}, {x + (w - 24) / 5.0f, y + 1}, 1.4f, Hex(0x7a7060));
    }
  }
  c.Grain(0.04f, 5);
  return c;
}

// The torn edge: the card's right side is ragged.
bool Torn(int x, int y, int w) {
  float edge = w - 6 - 4 * std::fabs(std::sin(y * 0.7f) + 0.5f * std::sin(y * 1.9f));
  return x > edge;
}

}  // namespace

std::vector<Canvas> PaintPhotoFilm() {
  constexpr int kW = 180, kH = 130, kCardW = 120, kCardH = 100, kFrames = 10;
  Canvas front = PaintPortrait(kCardW, kCardH), back = PaintPhotoBack(kCardW, kCardH);
  std::vector<Canvas> frames;
  for (int k = 0; k < kFrames; ++k) {
    Canvas c(kW, kH);
    // The desk's leather under the lamp.
    c.FillRect(0, 0, kW, kH, [&](float x, float y) {
      float v = 1 - 0.6f * std::hypot(x / kW - 0.45f, y / kH - 0.4f);
      return Scale(Hex(0x4a3020), std::max(v, 0.3f));
    });
    // Turning about its upright middle: the back first, the portrait from the middle on.
    float angle = kPi * k / (kFrames - 1);
    float squeeze = std::max(std::fabs(std::cos(angle)), 0.04f);
    const Canvas& side = angle < kPi / 2 ? back : front;
    bool flipped = angle >= kPi / 2;
    float left = kW / 2.0f - kCardW * squeeze / 2, top = (kH - kCardH) / 2.0f;
    c.Shadow(kW / 2.0f + 6, kH / 2.0f + 6, kCardW * squeeze / 2 + 4, kCardH / 2.0f, 0.5f);
    int width = std::max(1, int(std::lround(kCardW * squeeze)));
    for (int y = 0; y < kCardH; ++y)
      for (int x = 0; x < width; ++x) {
        int sx = std::min(kCardW - 1, int(x / squeeze));
        // Seen from behind, the torn edge is on the other side.
        int edgeX = flipped ? sx : kCardW - 1 - sx;
        if (Torn(edgeX, y, kCardW)) continue;
        c.Blend(int(left) + x, int(top) + y, side.At(sx, y), 1);
      }
    frames.push_back(std::move(c));
  }
  return frames;
}

Canvas PaintSmokeBase() {
  constexpr int kW = 240, kH = 160;
  Canvas c(kW, kH);
  // The dark wall behind the client's chair, lit from the lamp on the left.
  c.FillRect(0, 0, kW, kH, [&](float x, float y) {
    return Mix(Hex(0x3a3020), Hex(0x12161c), std::min(1.0f, 0.6f * x / kW + 0.4f * y / kH));
  });
  // The ashtray on the desk's edge.
  c.FillRect(0, 130, kW, kH, Flat(Hex(0x3a2416)));
  c.FillEllipse(150, 132, 34, 9, Flat(Hex(0x6a7078)));
  c.FillEllipse(150, 130, 26, 6, Flat(Hex(0x2a2e32)));
  // The client's hand resting by it, the cigarette between two fingers.
  c.FillEllipse(84, 128, 26, 14, Flat(Hex(0xb08868)));
  for (int f = 0; f < 3; ++f)
    c.FillEllipse(104.0f + f * 3, 118.0f + f * 6, 12, 4.5f, Flat(Hex(0xc09878)));
  c.FillRect(110, 113, 138, 117, Flat(Hex(0xf0ece0)));  // the cigarette
  c.FillRect(108, 113, 112, 117, Flat(Hex(0xc88a40)));  // its filter
  c.FillEllipse(139, 115, 2.5f, 2.5f, Flat(Hex(0xff7020)));
  c.Glow(139, 115, 14, Hex(0xff6020), 0.6f);
  c.FillRect(0, 0, 10, kH, Flat(Hex(0x201810)));  // the chair's back at the left
  c.Grain(0.03f, 41);
  return c;
}

std::vector<PlacedFrame> PaintSmokeFrames() {
  constexpr int kW = 60, kH = 100, kFrames = 8;
  std::vector<PlacedFrame> frames;
  for (int k = 0; k < kFrames; ++k) {
    Canvas c(kW, kH);
    // A wisp from the cigarette's tip (at the frame's foot) curling up; it sways and thins.
    float phase = k * 0.8f;
    Pt last{kW / 2.0f, kH - 8.0f};
    for (int s = 1; s <= 24; ++s) {
      float t = s / 24.0f;
      Pt p{kW / 2.0f + 14 * t * std::sin(phase + t * 5), kH - 8 - t * (kH - 20)};
      float grey = 0.75f - 0.3f * t;
      c.Line(last, p, 4.0f - 2.5f * t, Rgb{grey, grey, grey * 1.05f});
      last = p;
    }
    frames.push_back({std::move(c), 109 + (k % 3), 8 + (k % 2)});
  }
  return frames;
}

std::vector<Canvas> PaintHmmFilm() {
  constexpr int kW = 72, kH = 96, kFrames = 9;
  std::vector<Canvas> frames;
  Canvas base(kW, kH);
  base.FillRect(0, 0, kW, kH, [&](float x, float y) {
    float v = 1 - 0.8f * std::hypot(x / kW - 0.5f, y / kH - 0.5f);
    return Scale(Hex(0x1a2440), std::max(v, 0.2f));
  });
  frames.push_back(base);
  for (int k = 1; k < kFrames; ++k) {
    Canvas c(kW, kH);
    // The question mark rises and brightens.
    float cy = kH - 28.0f - k * 5.5f;
    float bright = std::min(1.0f, 0.5f + k * 0.08f);
    Rgb gold = Scale(Hex(0xf0c860), bright);
    Pt last{};
    for (int s = 0; s <= 16; ++s) {
      float a = kPi * (1.1f - 1.5f * s / 16.0f);  // the hook, from left over the top
      Pt p{kW / 2.0f + 11 * std::cos(a), cy - 10 - 10 * std::sin(a)};
      if (s > 0) c.Line(last, p, 4, gold);
      last = p;
    }
    c.Line(last, {kW / 2.0f, cy + 6}, 4, gold);
    c.FillEllipse(kW / 2.0f, cy + 14, 3, 3, Flat(gold));
    frames.push_back(std::move(c));
  }
  return frames;
}

std::vector<uint16_t> OvalClearCounts(int width) {
  std::vector<uint16_t> counts;
  for (int r = 0; r < 80; ++r) {
    float dy = (79.5f - r) / 80.0f;  // the row's middle, from the oval's middle
    float half = width / 2.0f * std::sqrt(std::max(0.0f, 1 - dy * dy));
    counts.push_back(uint16_t(std::lround(width / 2.0f - half)));
  }
  return counts;
}

std::vector<uint8_t> OvalRingLevels(int width, int& w, int& h) {
  constexpr int kRing = 6, kRows = 160;
  w = width + 2 * kRing;
  h = kRows + 2 * kRing;
  std::vector<uint8_t> levels(size_t(w) * h);
  float cx = w / 2.0f, cy = h / 2.0f, rx = width / 2.0f, ry = kRows / 2.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distance from the oval's rim in pixels, roughly: the normalised radius scaled back.
      float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
      float d = (std::sqrt(u * u + v * v) - 1) * std::min(rx, ry);
      // A soft ring: darkest just outside the rim, fading out over its width, and a little
      // over the window's own edge.
      float level = 0;
      if (d > -2 && d < kRing) level = 24 * (d < 0 ? (d + 2) / 2 : 1 - d / kRing);
      levels[size_t(y) * w + x] = uint8_t(std::clamp(int(std::lround(level)), 0, 31));
    }
  return levels;
}

std::vector<Canvas> PaintSparksFilm() {
  constexpr int kW = 120, kH = 100, kFrames = 8;
  std::vector<Canvas> frames;
  for (int k = 0; k < kFrames; ++k) {
    Canvas c(kW, kH);
    // The fuse box opened on the wet brick: its fuses in a row, the hero's blow still ringing.
    c.FillRect(0, 0, kW, kH, Flat(Hex(0x3a2a24)));
    c.FillRect(20, 12, 100, 88, Flat(Hex(0x2c3830)));
    c.FillRect(26, 18, 94, 82, Flat(Hex(0x101410)));
    for (int f = 0; f < 4; ++f) c.FillRect(32 + f * 15, 30, 40 + f * 15, 60, Flat(Hex(0x807860)));
    // Arcs between the fuses and sparks flying out, another pattern each frame; the last
    // frames die down to a glow.
    float strength = k < 5 ? 1.0f : 0.5f - 0.15f * (k - 5);
    for (int a = 0; a < 3; ++a) {
      float x0 = 36 + 15 * ((k + a) % 4), x1 = 36 + 15 * ((k + a + 1) % 4);
      Pt from{x0, 45 + 10 * Noise(uint32_t(k * 9 + a))},
          to{x1, 45 + 10 * Noise(uint32_t(k * 7 + a))};
      Pt mid{(from.x + to.x) / 2, (from.y + to.y) / 2 - 8 * Noise(uint32_t(k * 5 + a))};
      c.Line(from, mid, 2, Hex(0xf0f0ff), strength);
      c.Line(mid, to, 2, Hex(0xf0f0ff), strength);
    }
    for (int p = 0; p < 24; ++p) {
      float x = 60 + (Noise(uint32_t(k * 101 + p * 2)) - 0.5f) * 100;
      float y = 50 + (Noise(uint32_t(k * 103 + p * 2 + 1)) - 0.5f) * 90;
      c.FillEllipse(x, y, 1.5f, 1.5f, Flat(Hex(0xffe080)), strength);
    }
    c.Glow(60, 45, 50, Hex(0xa0c0ff), 0.6f * strength);
    frames.push_back(std::move(c));
  }
  return frames;
}

namespace {

// Words in one of the game's fonts laid onto a canvas in a colour (its outline left out).
void Letters(Canvas& c, int x, int y, Rgb colour, const std::string& text, int font) {
  Picture16Ptr p = NewPicture16(uint16_t(c.width()), uint16_t(c.height()));
  DrawString(x, y, 0, 0xFFFF, font, text.c_str(), AreaOf(p.get()));
  for (int py = 0; py < c.height(); ++py)
    for (int px = 0; px < c.width(); ++px)
      if (p->Pixels()[size_t(py) * c.width() + px] == 0xFFFF) c.Blend(px, py, colour, 1);
}

}  // namespace

std::vector<Canvas> PaintFuseLabelsFilm(const std::vector<std::string>& labels) {
  constexpr int kW = 224, kH = 110, kFrames = 8;
  std::vector<Canvas> frames;
  for (int k = 0; k < kFrames; ++k) {
    // The match flares up in the second frame, then burns down to a steady, flickering flame.
    float light = k == 0 ? 0.25f : k == 1 ? 1.0f : 0.7f + 0.1f * Noise(uint32_t(k * 13 + 5));
    Canvas c(kW, kH);
    c.FillRect(0, 0, kW, kH, Flat(Scale(Hex(0x3a2a24), 0.3f + 0.6f * light)));
    c.FillRect(16, 8, 208, 100, Flat(Scale(Hex(0x3c4a40), 0.3f + 0.7f * light)));
    c.FillRect(22, 14, 202, 94, Flat(Scale(Hex(0x1c2420), 0.4f + 0.6f * light)));
    // Two rows of switches, each with its paper label under it; the lower right one is the
    // neon's, its lever up.
    for (size_t n = 0; n < labels.size() && n < 2; ++n) {
      float y = 20 + 38 * float(n);
      c.FillRect(30, y, 44, y + 16, Flat(Scale(Hex(0x908878), light)));
      c.FillRect(34, y + (n ? 2 : 9), 40, y + (n ? 7 : 14), Flat(Scale(Hex(0x202020), light)));
      c.FillRect(50, y + 2, 196, y + 16, Flat(Scale(Hex(0xe0d4b0), 0.2f + 0.8f * light)));
      if (k > 0)
        Letters(c, 54, int(y) + 3, Scale(Hex(0x281810), 0.6f + 0.4f * light), labels[n], 1);
    }
    // The match itself in the hero's fingers at the lower left, and its light.
    c.Line({6, 104}, {20, 84}, 2.5f, Hex(0xd8c8a0));
    c.FillEllipse(21, 82, 2.5f, 3.5f, Flat(Hex(0x602010)));
    float flame = k == 1 ? 9 : 5.5f + Noise(uint32_t(k * 7)) * 1.5f;
    c.FillEllipse(22, 80 - flame / 2, flame * 0.45f, flame, Flat(Hex(0xffd060)), 0.9f);
    c.FillEllipse(22, 80 - flame / 3, flame * 0.2f, flame * 0.5f, Flat(Hex(0xfff8e0)));
    c.Glow(22, 76, 70 * light, Hex(0xffb040), 0.35f * light);
    frames.push_back(std::move(c));
  }
  return frames;
}
