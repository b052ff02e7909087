// A painting surface for the demo's pictures: colours with coverage, shapes, gradients and
// light, and the conversion into the game's 16-bit and 8-bit pictures with ordered dithering.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "formats/picture.h"

struct Rgb {
  float r = 0, g = 0, b = 0;
};
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb c, float f);
Rgb Hex(uint32_t rgb);  // 0xRRGGBB
// A deterministic hash of a number, and the same as a value in 0..1: the pictures' variations.
uint32_t Hash(uint32_t n);
float Noise(uint32_t n);

struct Pt {
  float x = 0, y = 0;
};

// Colour of a shape at a pixel: lets a shape carry its own gradient or shading.
using Paint = std::function<Rgb(float x, float y)>;
inline Paint Flat(Rgb c) {
  return [c](float, float) { return c; };
}

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  void Blend(int x, int y, Rgb c, float alpha);
  void FillRect(float x0, float y0, float x1, float y1, const Paint& paint, float alpha = 1);
  void FillPolygon(const std::vector<Pt>& points, const Paint& paint, float alpha = 1);
  void FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, float alpha = 1);
  void Line(Pt a, Pt b, float width, Rgb c, float alpha = 1);
  // Darkens what is painted, most at the centre, fading out at the radii.
  void Shadow(float cx, float cy, float rx, float ry, float strength);
  // Adds coloured light that fades with distance; only where something is painted.
  void Glow(float cx, float cy, float radius, Rgb c, float strength);
  // Deterministic fine grain, so that flat areas look painted.
  void Grain(float amount, uint32_t seed);
  // Another canvas painted over this one at an offset, by its coverage.
  void Draw(const Canvas& other, int x, int y);
  Canvas Crop(int x, int y, int w, int h) const;
  Canvas Mirrored() const;

  Rgb At(int x, int y) const { return colour_[Index(x, y)]; }
  float Alpha(int x, int y) const { return alpha_[Index(x, y)]; }

  // Pixels covered less than half are transparent (colour 0).
  Picture16Ptr ToPicture16() const;
  // The pixels as 5-6-5 colours without dithering; 0 where transparent.
  std::vector<uint16_t> Colours565() const;
  // At most 127 colours and the transparent one, not dithered.
  Picture8Ptr ToPicture8() const;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_, height_;
  std::vector<Rgb> colour_;
  std::vector<float> alpha_;
};
