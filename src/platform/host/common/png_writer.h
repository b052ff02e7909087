// 16-bit pixels as 8-bit RGB, and RGB pictures written as PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct Rgb888 {
  uint8_t r, g, b;
};

// Each channel widened by repeating its top bits, so white stays white.
inline Rgb888 Rgb565(uint16_t c) {
  uint8_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
          static_cast<uint8_t>(b << 3 | b >> 2)};
}
inline Rgb888 Rgb555(uint16_t c) {
  uint8_t r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 3 | g >> 2),
          static_cast<uint8_t>(b << 3 | b >> 2)};
}

// The 640x480 view of 16-bit pixels (pitch in pixels) as packed RGB.
void ViewToRgb(const uint16_t* pixels, int pitchPixels, bool is555, uint8_t* rgbOut);

bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height);

}  // namespace host
