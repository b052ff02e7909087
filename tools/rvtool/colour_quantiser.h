// Reducing the colours of a picture to a small table: median cut refined by k-means, in Oklab.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ColourCount {
  uint16_t colour;  // 5-6-5
  uint32_t count;   // pixels of that colour
};

// At most maxColours 5-6-5 colours for the given distinct colours, never the colour 0. When
// there are few enough, they are the given colours in the given order. Deterministic.
std::vector<uint16_t> ChoosePalette(const std::vector<ColourCount>& colours, size_t maxColours);

// For each of the colours, the index of the palette colour that looks closest to it.
std::vector<size_t> MapToPalette(const std::vector<uint16_t>& palette,
                                 const std::vector<ColourCount>& colours);

// Pictures of 5-6-5 pixels sharing one palette of at most maxColours: the palette, and each
// picture as indices into it.
struct IndexedPictures {
  std::vector<uint16_t> palette;
  std::vector<std::vector<uint8_t>> pictures;
};
IndexedPictures QuantisePictures(const std::vector<std::vector<uint16_t>>& pictures,
                                 size_t maxColours);

// 8-bit sRGB to 5-6-5 with rounding to the nearest step (the inverse of widening by repeating
// the top bits), and an opaque colour that would be 0 (the transparent key) made blue 1.
uint16_t To565(uint8_t r, uint8_t g, uint8_t b);
uint16_t OpaqueColour(uint16_t colour565);
