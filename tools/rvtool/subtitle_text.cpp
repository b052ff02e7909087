/*
 * Renders a subtitle string glyph by glyph in the large font into a three-valued shape, then turns
 * that shape into a subtitle record. RenderText measures and draws in two passes; SubtitleRecord
 * fills the placement from its arguments and the shape's size, and builds a 16-bit and an 8-bit
 * pixel list of equal length.
 */
#include "subtitle_text.h"

#include <algorithm>
#include <vector>

#include "draw/font.h"

namespace {

// The outline is 0x0001 rather than 0 because 0 marks a transparent pixel in pixels16.
constexpr uint16_t kSubtitleFill = 0xFFE0, kSubtitleOutline = 0x0001;

// The text in the large font: 0 transparent, 1 outline, 2 fill.
std::vector<uint8_t> RenderText(const std::string& text, int& width, int& height) {
  // First pass: the width is the sum of glyph widths and the height the tallest glyph, so shorter
  // glyphs leave zero rows below them; empty text gives 0 x 0 and an empty vector.
  width = 0, height = 0;
  for (unsigned char c : text) {
    Glyph g = GlyphOf(kLargeFont, c);
    width += g.width;
    height = std::max(height, g.height);
  }
  std::vector<uint8_t> out(size_t(width) * height, 0);
  int x = 0;
  for (unsigned char c : text) {
    Glyph g = GlyphOf(kLargeFont, c);
    for (int y = 0; y < g.height; ++y)
      for (int i = 0; i < g.width; ++i) {
        uint8_t v = g.pixels[y * g.width + i];
        // Every glyph value above 1 counts as fill.
        out[size_t(y) * width + x + i] = v == 0 ? 0 : v == 1 ? 1 : 2;
      }
    x += g.width;
  }
  return out;
}

}  // namespace

DlgRecordIn SubtitleRecord(const std::string& text, int segment, int first, int last, int x,
                           int y) {
  int w = 0, h = 0;
  std::vector<uint8_t> shape = RenderText(text, w, h);
  DlgRecordIn r;
  // Each value is cut to 16 bits without a range check.
  r.place.segment = uint16_t(segment), r.place.first = uint16_t(first);
  r.place.last = uint16_t(last), r.place.x = uint16_t(x), r.place.y = uint16_t(y);
  r.place.width = uint16_t(w), r.place.height = uint16_t(h);
  r.place.red = 255, r.place.green = 255, r.place.blue = 0;
  for (uint8_t v : shape) {
    r.pixels16.push_back(v == 0 ? 0 : v == 1 ? kSubtitleOutline : kSubtitleFill);
    r.pixels8.push_back(v == 0 ? 1 : v == 1 ? kDlgBlack : kDlgColour);
  }
  return r;
}
