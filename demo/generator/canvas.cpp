// The demo's painting surface: shapes, light and the conversion into game pictures.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "colour_quantiser.h"

// Mixes the bits of n with shifts, xors and two multiplications, so neighbouring inputs give
// unrelated outputs; the same n gives the same value on every run, which keeps painted noise
// repeatable.
uint32_t Hash(uint32_t n) {
  n = (n ^ 61) ^ (n >> 16);
  n *= 9;
  n ^= n >> 4;
  n *= 0x27d4eb2d;
  return n ^ (n >> 15);
}
// Keeps the low 16 bits of the hash and divides by 65535, so the result runs from 0 to 1
// inclusive: low bits 0xFFFF give exactly 1.
float Noise(uint32_t n) {
  return (Hash(n) & 0xFFFF) / 65535.0f;
}

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb c, float f) {
  return {c.r * f, c.g * f, c.b * f};
}
// Splits 0xRRGGBB into channels of 0..1; 0x80FF00 gives r 128/255, about 0.502, g 1 and b 0. Bits
// above the lowest 24 are ignored.
Rgb Hex(uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

// Both vectors hold width times height entries in row order; the alpha values start at zero, so a
// new canvas is fully transparent.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), colour_(size_t(width) * height), alpha_(colour_.size()) {}

// Paints c over the pixel: the colour moves towards c by alpha, and coverage combines as a + (1 -
// a) * alpha, so alpha 0.5 painted twice on an empty pixel gives 0.5, then 0.75. Pixels off the
// canvas and alpha of zero or less are ignored.
void Canvas::Blend(int x, int y, Rgb c, float alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  alpha = std::min(alpha, 1.0f);
  size_t i = Index(x, y);
  colour_[i] = Mix(colour_[i], c, alpha);
  alpha_[i] = alpha_[i] + (1 - alpha_[i]) * alpha;
}

// Whole pixels only, with no partial edges: x0 1.2 and x1 3.1 fill columns 1 to 3. The paint is
// sampled at each pixel's centre.
void Canvas::FillRect(float x0, float y0, float x1, float y1, const Paint& paint, float alpha) {
  for (int y = std::max(0, int(std::floor(y0))); y < std::min(height_, int(std::ceil(y1))); ++y)
    for (int x = std::max(0, int(std::floor(x0))); x < std::min(width_, int(std::ceil(x1))); ++x)
      Blend(x, y, paint(x + 0.5f, y + 0.5f), alpha);
}

// Even-odd scanline fill with four samples across each pixel row for soft edges.
void Canvas::FillPolygon(const std::vector<Pt>& points, const Paint& paint, float alpha) {
  // Fewer than three points enclose no area.
  if (points.size() < 3) return;
  float top = points[0].y, bottom = points[0].y;
  for (const Pt& p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  std::vector<float> cover(width_);
  for (int y = std::max(0, int(top)); y < std::min(height_, int(std::ceil(bottom))); ++y) {
    std::fill(cover.begin(), cover.end(), 0.0f);
    int lo = width_, hi = -1;
    // Four sample lines per row, at y + 0.125, 0.375, 0.625 and 0.875; each adds at most a quarter
    // of the pixel's coverage.
    for (int s = 0; s < 4; ++s) {
      float sy = y + (s + 0.5f) / 4;
      std::vector<float> xs;
      for (size_t i = 0; i < points.size(); ++i) {
        Pt a = points[i], b = points[(i + 1) % points.size()];
        // The half-open test counts a vertex lying on the sample line once, and a horizontal edge
        // never passes it, so the division never meets a zero height.
        if ((a.y <= sy) != (b.y <= sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings pair up into inside spans by the even-odd rule; an unpaired last crossing
      // is dropped.
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        for (int x = std::max(0, int(xs[i])); x <= std::min(width_ - 1, int(xs[i + 1])); ++x) {
          // The span's width inside pixel x: a span from 2.5 to 5.25 covers 0.5 of pixel 2, adding
          // 0.125 to its cover.
          float c = std::min(xs[i + 1], x + 1.0f) - std::max(xs[i], float(x));
          if (c > 0) cover[x] += c / 4, lo = std::min(lo, x), hi = std::max(hi, x);
        }
    }
    // Only columns some span reached are blended, with alpha scaled by the pixel's coverage.
    for (int x = lo; x <= hi; ++x)
      if (cover[x] > 0) Blend(x, y, paint(x + 0.5f, y + 0.5f), alpha * std::min(1.0f, cover[x]));
  }
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, float alpha) {
  std::vector<Pt> points;
  // At least 16 corners, otherwise 1.5 per unit of rx + ry: radii of 20 and 20 give 60.
  int steps = std::max(16, int((rx + ry) * 1.5f));
  for (int i = 0; i < steps; ++i) {
    float a = 6.2831853f * i / steps;
    points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  FillPolygon(points, paint, alpha);
}

// A rectangle offset by half the width along the normal, with flat ends; from (0,0) to (10,0) at
// width 4 its corners are (0,2), (10,2), (10,-2) and (0,-2). Zero length draws nothing.
void Canvas::Line(Pt a, Pt b, float width, Rgb c, float alpha) {
  float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0) return;
  float nx = -dy / length * width / 2, ny = dx / length * width / 2;
  FillPolygon(
      {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
      Flat(c), alpha);
}

// Darkens by 1 - strength * (1 - d), where d is the squared elliptic distance: strength 0.4 scales
// the centre by 0.6 and leaves the rim unchanged. Alpha is untouched.
void Canvas::Shadow(float cx, float cy, float rx, float ry, float strength) {
  for (int y = std::max(0, int(cy - ry)); y < std::min(height_, int(cy + ry) + 1); ++y)
    for (int x = std::max(0, int(cx - rx)); x < std::min(width_, int(cx + rx) + 1); ++x) {
      float u = (x - cx) / rx, v = (y - cy) / ry, d = u * u + v * v;
      if (d < 1) colour_[Index(x, y)] = Scale(colour_[Index(x, y)], 1 - strength * (1 - d));
    }
}

// Adds colour with a quadratic falloff, only where the canvas already has alpha; sums above 1 are
// clamped later, when pixels are converted.
void Canvas::Glow(float cx, float cy, float radius, Rgb c, float strength) {
  for (int y = std::max(0, int(cy - radius)); y < std::min(height_, int(cy + radius) + 1); ++y)
    for (int x = std::max(0, int(cx - radius)); x < std::min(width_, int(cx + radius) + 1); ++x) {
      float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / radius;
      if (d >= 1 || alpha_[Index(x, y)] <= 0) continue;
      float f = strength * (1 - d) * (1 - d);
      Rgb& p = colour_[Index(x, y)];
      p = {p.r + c.r * f, p.g + c.g * f, p.b + c.b * f};
    }
}

// A linear congruential sequence from the seed scales each pixel by 1 + n * amount, with n in
// -0.5..0.5; the same seed repeats the same grain.
void Canvas::Grain(float amount, uint32_t seed) {
  uint32_t state = seed * 2654435761u + 1;
  for (Rgb& p : colour_) {
    state = state * 1664525u + 1013904223u;
    float n = ((state >> 8) & 0xFFFF) / 65535.0f - 0.5f;
    p = Scale(p, 1 + n * amount);
  }
}

void Canvas::Draw(const Canvas& other, int x0, int y0) {
  for (int y = 0; y < other.height_; ++y)
    for (int x = 0; x < other.width_; ++x) Blend(x0 + x, y0 + y, other.At(x, y), other.Alpha(x, y));
}

// Parts of the window past the right or bottom edge stay transparent.
Canvas Canvas::Crop(int x0, int y0, int w, int h) const {
  Canvas out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x0 + x < width_ && y0 + y < height_) {
        out.colour_[out.Index(x, y)] = At(x0 + x, y0 + y);
        out.alpha_[out.Index(x, y)] = Alpha(x0 + x, y0 + y);
      }
  return out;
}

Canvas Canvas::Mirrored() const {
  Canvas out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      out.colour_[Index(width_ - 1 - x, y)] = At(x, y);
      out.alpha_[Index(width_ - 1 - x, y)] = Alpha(x, y);
    }
  return out;
}

namespace {

const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A channel in 0..1 to `levels` steps, dithered by the pixel's place.
int Dither(float v, int levels, int x, int y) {
  // Offsets run from -0.46875 to 0.46875 over the 4 x 4 pattern.
  float d = (kBayer[y & 3][x & 3] + 0.5f) / 16 - 0.5f;
  // For v 0.5 at 32 levels, 15.5 + 0.5 + d floors to 15 where d is negative and to 16 elsewhere,
  // so half the pixels take each level.
  int q = int(std::floor(std::clamp(v, 0.0f, 1.0f) * (levels - 1) + 0.5f + d));
  return std::clamp(q, 0, levels - 1);
}

uint16_t Pixel565(Rgb c, int x, int y) {
  uint16_t v =
      uint16_t(Dither(c.r, 32, x, y) << 11 | Dither(c.g, 64, x, y) << 5 | Dither(c.b, 32, x, y));
  return OpaqueColour(v);
}

// Without dithering: flat areas stay runs of one colour in packed pictures.
uint16_t Plain565(Rgb c) {
  auto q = [](float v, int levels) { return int(std::clamp(v, 0.0f, 1.0f) * (levels - 1) + 0.5f); };
  return OpaqueColour(uint16_t(q(c.r, 32) << 11 | q(c.g, 64) << 5 | q(c.b, 32)));
}

}  // namespace

// Pixels under half coverage become 0; the rest are dithered 5-6-5 values.
Picture16Ptr Canvas::ToPicture16() const {
  Picture16Ptr picture = NewPicture16(uint16_t(width_), uint16_t(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      picture->Pixels()[Index(x, y)] = Alpha(x, y) < 0.5f ? 0 : Pixel565(At(x, y), x, y);
  return picture;
}

std::vector<uint16_t> Canvas::Colours565() const {
  std::vector<uint16_t> out(colour_.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = alpha_[i] < 0.5f ? 0 : Plain565(colour_[i]);
  return out;
}

// Counts the distinct undithered colours of opaque pixels and asks ChoosePalette for at most 127
// of them. Each colour's byte is (palette index + 1) * 2, so entry 0 gives 2 and entry 126 gives
// 254, while 0 marks transparency. Palette entry i is stored in slot i + 1 of the colour table.
Picture8Ptr Canvas::ToPicture8() const {
  std::map<uint16_t, uint32_t> counts;
  std::vector<uint16_t> pixels(colour_.size());
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (Alpha(x, y) >= 0.5f) ++counts[pixels[Index(x, y)] = Plain565(At(x, y))];
  std::vector<ColourCount> colours;
  for (const auto& [colour, count] : counts) colours.push_back({colour, count});
  std::vector<uint16_t> palette = ChoosePalette(colours, 127);
  std::vector<size_t> mapping = MapToPalette(palette, colours);
  std::map<uint16_t, uint8_t> byteOf;
  for (size_t i = 0; i < colours.size(); ++i)
    byteOf[colours[i].colour] = uint8_t((mapping[i] + 1) * 2);
  Picture8Ptr picture = NewPicture8(uint16_t(width_), uint16_t(height_));
  for (size_t i = 0; i < palette.size(); ++i) picture->colours[i + 1] = palette[i];
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      picture->Pixels()[Index(x, y)] = Alpha(x, y) < 0.5f ? 0 : byteOf[pixels[Index(x, y)]];
  return picture;
}
