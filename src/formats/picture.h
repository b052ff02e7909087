// In-memory pictures, laid out as the picture files hold them: 16-bit colour pictures, 8-bit
// pictures with a 128-colour table, and pixel areas (pixels, row width and number of rows) that the
// blitters read and write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Width, height, then width x height 5-6-5 pixels, row after row, top row first.
struct Picture16 {
  uint16_t width = 0, height = 0;
  uint16_t* Pixels() { return reinterpret_cast<uint16_t*>(this + 1); }
  const uint16_t* Pixels() const { return reinterpret_cast<const uint16_t*>(this + 1); }
};

// Width, height, a table of 128 colours, then one byte per pixel: the byte offset of its colour
// in the table (so the colour is colours[byte / 2]).
struct Picture8 {
  uint16_t width = 0, height = 0;
  uint16_t colours[128] = {};
  uint8_t* Pixels() { return reinterpret_cast<uint8_t*>(this + 1); }
  const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  uint16_t Colour(uint8_t pixel) const { return colours[pixel >> 1]; }
};
static_assert(sizeof(Picture16) == 4 && sizeof(Picture8) == 260);

// Pictures live in one block each: the header and its pixels.
struct PictureFree {
  void operator()(void* p) const { ::operator delete(p); }
};
using Picture16Ptr = std::unique_ptr<Picture16, PictureFree>;
using Picture8Ptr = std::unique_ptr<Picture8, PictureFree>;
Picture16Ptr NewPicture16(uint16_t width, uint16_t height);  // pixels zeroed
Picture8Ptr NewPicture8(uint16_t width, uint16_t height);    // table and pixels zeroed

// A rectangle of 16-bit pixels in memory: rowWidth pixels from one row to the next, `rows` rows.
struct PixelArea {
  uint16_t* pixels = nullptr;
  int32_t rowWidth = 0;
  int32_t rows = 0;
};
inline PixelArea AreaOf(Picture16* p) {
  return {p->Pixels(), p->width, p->height};
}
inline PixelArea PackedArea(uint16_t* pixels, int width, int height) {
  return {pixels, width, height};
}
