// Draws the launcher's picture and icon: shapes with 4x4 sampled edges, glows and rain.
#include "launcher/launcher_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

struct Rgb {
  float r, g, b;
};

// Brass, leather and the colours of a wet night.
constexpr Rgb kBrass{205, 160, 82}, kBrassDark{120, 86, 38}, kLeather{84, 46, 26};
constexpr Rgb kLeatherDark{46, 24, 14}, kLamp{255, 205, 120}, kSilhouette{9, 8, 10};
constexpr Rgb kWindowLight{226, 168, 80}, kRain{178, 188, 210};

class Canvas {
 public:
  Canvas(int w, int h) : pic_{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)} {}

  void Blend(int x, int y, Rgb c, float alpha) {
    if (x < 0 || y < 0 || x >= pic_.width || y >= pic_.height || alpha <= 0) return;
    alpha = std::min(alpha, 1.0f);
    uint8_t* p = &pic_.rgb[(static_cast<size_t>(y) * pic_.width + x) * 3];
    const float src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<uint8_t>(std::clamp(p[i] + (src[i] - p[i]) * alpha, 0.0f, 255.0f));
  }

  // Fills the pixels of a box where `inside` holds, the edges by their covered share.
  void Fill(int x0, int y0, int x1, int y1, Rgb c, const std::function<bool(float, float)>& inside,
            float alpha = 1) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        int hits = 0;
        for (int s = 0; s < 16; ++s) hits += inside(x + (s % 4 + 0.5f) / 4, y + (s / 4 + 0.5f) / 4);
        Blend(x, y, c, alpha * hits / 16);
      }
    }
  }

  void Rect(float x0, float y0, float x1, float y1, Rgb c, float alpha = 1) {
    Fill(
        static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1), c,
        [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, alpha);
  }

  void Ellipse(float cx, float cy, float rx, float ry, Rgb c, float alpha = 1) {
    Fill(
        static_cast<int>(cx - rx), static_cast<int>(cy - ry), static_cast<int>(cx + rx),
        static_cast<int>(cy + ry), c,
        [=](float x, float y) {
          float dx = (x - cx) / rx, dy = (y - cy) / ry;
          return dx * dx + dy * dy <= 1;
        },
        alpha);
  }

  // A closed polygon, even-odd rule.
  void Polygon(std::vector<std::pair<float, float>> pts, Rgb c, float alpha = 1) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto [px, py] : pts) {
      x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
    Fill(
        static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1), c,
        [&](float x, float y) {
          bool in = false;
          for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
          }
          return in;
        },
        alpha);
  }

  // Light that fades with the distance from its centre.
  void Glow(float cx, float cy, float radius, Rgb c, float strength) {
    for (int y = static_cast<int>(cy - radius); y <= cy + radius; ++y) {
      for (int x = static_cast<int>(cx - radius); x <= cx + radius; ++x) {
        float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
        if (d < 1) Blend(x, y, c, strength * (1 - d) * (1 - d));
      }
    }
  }

  RgbPicture Take() { return std::move(pic_); }
  int Width() const { return pic_.width; }
  int Height() const { return pic_.height; }

 private:
  RgbPicture pic_;
};

// A small fixed generator, so that the picture is the same on every start.
struct Dice {
  uint32_t state;
  float Next() {
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 8) & 0xFFFF) / 65536.0f;
  }
};

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr float kHorizon = 128, kStreet = 140;

void DrawSky(Canvas& c) {
  for (int y = 0; y < kStreet; ++y) {
    Rgb col = Mix({14, 17, 34}, {58, 42, 56}, std::pow(y / kStreet, 1.6f));
    c.Rect(0, y, c.Width(), y + 1, col);
  }
  c.Glow(168, 30, 40, {150, 130, 110}, 0.35f);
  c.Ellipse(168, 30, 11, 11, {222, 196, 140});
  // Clouds drifting over the moon.
  c.Ellipse(150, 37, 34, 4, {44, 40, 60}, 0.55f);
  c.Ellipse(160, 35, 20, 2.5f, {44, 40, 60}, 0.5f);
  c.Ellipse(60, 20, 45, 6, {30, 30, 50}, 0.6f);
}

// A row of buildings across the picture standing on baseY, some of their windows lit.
void DrawBlocks(Canvas& c, Dice& dice, float baseY, float minH, float maxH, Rgb wall, float lit) {
  for (float x = -4; x < c.Width();) {
    float w = 14 + dice.Next() * 22, h = minH + dice.Next() * (maxH - minH);
    c.Rect(x, baseY - h, x + w, baseY, wall);
    if (dice.Next() < 0.3f) c.Rect(x + w / 2 - 1, baseY - h - 6, x + w / 2 + 1, baseY - h, wall);
    for (float wy = baseY - h + 4; wy < baseY - 4; wy += 6) {
      for (float wx = x + 3; wx < x + w - 4; wx += 5) {
        if (dice.Next() < lit)
          c.Rect(wx, wy, wx + 2, wy + 3, kWindowLight, 0.55f + dice.Next() * 0.4f);
      }
    }
    x += w + 1;
  }
}

// Mist over the street, lit from below by the town: it sets the figure off.
void DrawHaze(Canvas& c) {
  for (int y = 96; y < kStreet; ++y) {
    float t = (y - 96) / (kStreet - 96);
    c.Rect(0, y, c.Width(), y + 1, {92, 74, 86}, 0.42f * t * t);
  }
}

void DrawStreet(Canvas& c) {
  for (int y = static_cast<int>(kStreet); y < c.Height(); ++y) {
    float t = (y - kStreet) / (c.Height() - kStreet);
    c.Rect(0, y, c.Width(), y + 1, Mix({30, 28, 38}, {12, 12, 18}, t));
  }
  c.Rect(0, kStreet, c.Width(), kStreet + 2, {70, 60, 66});  // kerb catching the light
  // The lamp's pool and its streaked reflection on the wet stones.
  c.Ellipse(150, 168, 44, 9, kLamp, 0.18f);
  for (int i = 0; i < 7; ++i) c.Rect(146 + i * 1.3f, 146, 147 + i * 1.3f, 184, kLamp, 0.05f);
}

void DrawLamp(Canvas& c) {
  c.Glow(150, 62, 52, kLamp, 0.45f);
  c.Rect(148.5f, 62, 151.5f, 166, {16, 14, 16});
  c.Rect(146, 162, 154, 167, {16, 14, 16});
  c.Polygon({{143, 62}, {157, 62}, {154, 54}, {146, 54}}, {24, 20, 20});
  c.Rect(145, 62, 155, 65, {255, 226, 160});
  c.Polygon({{145, 65}, {155, 65}, {182, 166}, {118, 166}}, kLamp, 0.08f);  // faint cone
}

// The figure in one colour, moved by dx, dy.
void DrawFigure(Canvas& c, float dx, float dy, Rgb col, float alpha) {
  using Points = std::vector<std::pair<float, float>>;
  auto poly = [&](Points pts) {
    for (auto& p : pts) p = {p.first + dx, p.second + dy};
    c.Polygon(pts, col, alpha);
  };
  // Trench coat with the collar up, belted, flaring to the knees.
  poly({{70, 92},
        {84, 86},
        {96, 86},
        {108, 92},
        {112, 120},
        {116, 150},
        {102, 153},
        {90, 151},
        {76, 153},
        {64, 150},
        {68, 120}});
  c.Rect(78 + dx, 150 + dy, 85 + dx, 166 + dy, col, alpha);  // legs
  c.Rect(93 + dx, 150 + dy, 100 + dx, 166 + dy, col, alpha);
  c.Ellipse(80 + dx, 166 + dy, 6, 2.2f, col, alpha);
  c.Ellipse(98 + dx, 166 + dy, 6, 2.2f, col, alpha);
  c.Ellipse(89 + dx, 78 + dy, 7, 9, col, alpha);             // head
  poly({{79, 82}, {84, 92}, {94, 92}, {99, 82}});            // turned-up collar
  c.Ellipse(89 + dx, 72 + dy, 17, 3.2f, col, alpha);         // fedora: brim,
  poly({{81, 72}, {97, 72}, {96, 62}, {89, 64}, {82, 62}});  // crown with a pinched top
}

void DrawDetective(Canvas& c) {
  c.Ellipse(96, 167, 30, 3.5f, {4, 4, 8}, 0.6f);  // his shadow on the wet street
  DrawFigure(c, 1.2f, -0.4f, kLamp, 0.55f);       // the lamp catches his right side
  DrawFigure(c, 0, 0, kSilhouette, 1);
  c.Rect(81.5f, 69, 96.5f, 71, {60, 40, 26});  // hat band
}

void DrawRain(Canvas& c, Dice& dice) {
  for (int i = 0; i < 300; ++i) {
    float x = dice.Next() * (c.Width() + 30), y = dice.Next() * c.Height();
    float len = 4 + dice.Next() * 6, alpha = 0.12f + dice.Next() * 0.22f;
    for (int k = 0; k < len; ++k)
      c.Blend(static_cast<int>(x - k / 3.0f), static_cast<int>(y + k), kRain, alpha);
  }
  // Splashes on the street.
  for (int i = 0; i < 60; ++i) {
    float x = dice.Next() * c.Width(), y = kStreet + 4 + dice.Next() * (c.Height() - kStreet - 6);
    c.Rect(x, y, x + 2, y + 1, kRain, 0.35f);
  }
}

// A leather mount with a brass rule.
void DrawFrame(Canvas& c) {
  float w = c.Width(), h = c.Height();
  auto ring = [&](float inset, float width, Rgb col) {
    c.Rect(inset, inset, w - inset, inset + width, col);
    c.Rect(inset, h - inset - width, w - inset, h - inset, col);
    c.Rect(inset, inset, inset + width, h - inset, col);
    c.Rect(w - inset - width, inset, w - inset, h - inset, col);
  };
  ring(0, 5, kLeather);
  ring(0, 1, kLeatherDark);
  ring(4, 1, kLeatherDark);
  ring(5, 1, kBrass);
  ring(6, 1, kBrassDark);
}

}  // namespace

RgbPicture DrawLauncherArt() {
  Canvas c(kLauncherArtWidth, kLauncherArtHeight);
  Dice dice{20010517};
  DrawSky(c);
  DrawBlocks(c, dice, kHorizon, 20, 45, {34, 32, 50}, 0.12f);
  DrawBlocks(c, dice, kStreet, 12, 52, {17, 17, 27}, 0.22f);
  DrawHaze(c);
  DrawStreet(c);
  DrawLamp(c);
  DrawDetective(c);
  DrawRain(c, dice);
  DrawFrame(c);
  return c.Take();
}

RgbPicture DrawLauncherIcon(int size) {
  Canvas c(size, size);
  const float k = size / 32.0f;  // drawn on a 32-pixel grid, at any size
  c.Rect(0, 0, size, size, kLeatherDark);
  c.Ellipse(16 * k, 16 * k, 15.5f * k, 15.5f * k, kLeather);
  // A brass magnifying glass over a night-blue lens.
  c.Polygon({{19 * k, 19 * k}, {22 * k, 17 * k}, {30 * k, 26 * k}, {27 * k, 29 * k}}, kBrassDark);
  c.Ellipse(13 * k, 13 * k, 10 * k, 10 * k, kBrass);
  c.Ellipse(13 * k, 13 * k, 7.5f * k, 7.5f * k, {26, 34, 64});
  c.Ellipse(10.5f * k, 10.5f * k, 2.5f * k, 2 * k, {200, 210, 235}, 0.7f);
  return c.Take();
}
