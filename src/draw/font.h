// The two built-in fonts: constant blocks made by the font generator at build time, and the
// lookup of a glyph in them.
//
// A block is a table of 256 four-byte entries (offset of the glyph's pixels from the start of
// the block, unsigned 16-bit little endian; width; height), then the glyph pixels one glyph
// after another, row after row: 0 transparent, 1 outline, anything else fill.
#pragma once

#include <cstdint>

constexpr int kLargeFont = 0, kSmallFont = 1;  // any font number but 0 means the small font
constexpr int kGlyphTableSize = 256 * 4;

extern const uint8_t largeFontBlock[];
extern const uint32_t largeFontBlockSize;
extern const uint8_t smallFontBlock[];
extern const uint32_t smallFontBlockSize;

struct Glyph {
  const uint8_t* pixels;
  int width, height;
};

inline const uint8_t* FontBlock(int font) {
  return font == kLargeFont ? largeFontBlock : smallFontBlock;
}

inline Glyph GlyphOf(int font, uint8_t code) {
  const uint8_t* block = FontBlock(font);
  const uint8_t* entry = block + code * 4;
  return {block + (entry[0] | entry[1] << 8), entry[2], entry[3]};
}
