// RGBA pictures to and from PNG bytes, through libpng: for the content tool and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Eight-bit sRGB, four bytes a pixel (red, green, blue, alpha), rows top to bottom.
struct RgbaImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Any PNG, converted to RGBA. Refused with a reason: broken data, or more than maxPixels pixels
// (checked before anything is allocated for them).
bool DecodePng(const uint8_t* data, size_t size, uint64_t maxPixels, RgbaImage& image,
               std::string& error);
bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& error);
