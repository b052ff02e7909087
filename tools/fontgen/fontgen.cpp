// The font generator: rasterises TrueType fonts (a bold face for the large font, a regular one
// for the small font) into the two built-in two-tone fonts (fill and outline) at their fixed
// glyph sizes, draws the bar, symbol and arrow glyphs, and writes both font blocks as a C++
// source file. The same fonts always give the same bytes.
//
//   rv_fontgen LARGE.ttf SMALL.ttf OUT.cpp
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/common/codepage.h"

namespace {

constexpr uint8_t kOutline = 1, kFill = 2;
constexpr int kThreshold = 120;  // for a grey bitmap, should a font give no monochrome one

// The layout of one font: every glyph hangs from row 0; capitals fill the rows from capTop to
// baselineRow - 1, descenders reach below baselineRow; the rows above capTop hold accents.
struct FontSpec {
  const char* name;
  bool small;
  int height, tallHeight;
  int capTop, baselineRow;
  int symbolWidths[4];  // codes 4, 7, 16, 17
  int arrowWidths[4];   // codes 24 to 27
  int arrowHeight;
};

constexpr FontSpec kLarge{"largeFontBlock", false, 19, 23, 5, 18, {9, 7, 8, 8},
                          {13, 13, 13, 13}, 17};
constexpr FontSpec kSmall{"smallFontBlock", true, 12, 14, 3, 11, {7, 6, 6, 6}, {9, 9, 10, 10}, 11};

// --- Glyph images ----------------------------------------------------------------------------

struct GlyphImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  GlyphImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), 0) {}
  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
  bool IsFill(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && pixels[y * width + x] == kFill;
  }
  // Fill pixels only inside the one-pixel rim that the outline needs.
  void SetFill(int x, int y) {
    if (x >= 1 && y >= 1 && x < width - 1 && y < height - 1) At(x, y) = kFill;
  }
};

// Every empty pixel next to the fill (diagonals included) becomes outline.
void AddOutline(GlyphImage& g) {
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      if (g.At(x, y) != 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (g.IsFill(x + dx, y + dy)) g.At(x, y) = kOutline;
    }
}

// --- Rasterising with FreeType ---------------------------------------------------------------

// Ink pixels in pen coordinates: x to the right of the pen, y down from the baseline.
struct Ink {
  std::vector<std::pair<int, int>> points;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds, end exclusive
  bool Empty() const { return points.empty(); }
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

void Bound(Ink& ink) {
  if (ink.Empty()) return;
  ink.x0 = ink.y0 = 1 << 20;
  ink.x1 = ink.y1 = -(1 << 20);
  for (auto [x, y] : ink.points) {
    ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x + 1);
    ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y + 1);
  }
}

Ink Render(FT_Face face, uint32_t codePoint, int sizeX, int sizeY) {
  Ink ink;
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(sizeX), static_cast<FT_UInt>(sizeY)) ||
      FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
    return ink;
  const FT_Bitmap& b = face->glyph->bitmap;
  for (unsigned row = 0; row < b.rows; ++row)
    for (unsigned col = 0; col < b.width; ++col) {
      const uint8_t* line = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
      bool on = b.pixel_mode == FT_PIXEL_MODE_MONO ? (line[col / 8] >> (7 - col % 8)) & 1
                                                   : line[col] >= kThreshold;
      if (on)
        ink.points.emplace_back(face->glyph->bitmap_left + static_cast<int>(col),
                                static_cast<int>(row) - face->glyph->bitmap_top);
    }
  Bound(ink);
  return ink;
}

// The pixel size at which a capital H is `capHeight` rows tall.
int SizeForCapHeight(FT_Face face, int capHeight) {
  for (int size = 4; size < 80; ++size)
    if (Render(face, 'H', size, size).Height() >= capHeight) return size;
  return 80;
}

// Letters whose accent sits above the letter: drawn as the plain letter plus the accent, which
// is moved down or squeezed to fit the rows above the letter. Hinting at small sizes can leave
// dots and circumflexes lopsided or merged: those are made symmetric, and the two dots of a
// diaeresis are drawn.
enum class Mark { Plain, Symmetric, Diaeresis };
struct AccentedLetter {
  uint32_t codePoint, letter;
  Mark mark;
};
constexpr Mark P = Mark::Plain, S = Mark::Symmetric, D = Mark::Diaeresis;
constexpr AccentedLetter kAccented[] = {
    {0xE0, 'a', P},  {0xE2, 'a', S},  {0xE4, 'a', D},   {0xE8, 'e', P},   {0xE9, 'e', P},
    {0xEA, 'e', S},  {0xEB, 'e', D},  {0xEE, 0x131, S}, {0xEF, 0x131, D}, {0xF3, 'o', P},
    {0xF4, 'o', S},  {0xF6, 'o', D},  {0xF9, 'u', P},   {0xFB, 'u', S},   {0xFC, 'u', D},
    {0xC4, 'A', D},  {0xD3, 'O', P},  {0xD6, 'O', D},   {0xDC, 'U', D},   {0x106, 'C', P},
    {0x107, 'c', P}, {0x143, 'N', P}, {0x144, 'n', P},  {0x15A, 'S', P},  {0x15B, 's', P},
    {0x179, 'Z', P}, {0x17A, 'z', P}, {0x17B, 'Z', S},  {0x17C, 'z', S},
};

const AccentedLetter* FindAccented(uint32_t cp) {
  for (const AccentedLetter& a : kAccented)
    if (a.codePoint == cp) return &a;
  return nullptr;
}

uint32_t LetterUnderAccent(uint32_t cp) {
  const AccentedLetter* a = FindAccented(cp);
  return a ? a->letter : 0;
}

// The left half mirrored onto the right.
void MakeSymmetric(Ink& ink) {
  std::vector<std::pair<int, int>> points;
  for (auto [x, y] : ink.points)
    if (2 * (x - ink.x0) < ink.Width()) {
      points.emplace_back(x, y);
      if (2 * (x - ink.x0) + 1 != ink.Width()) points.emplace_back(ink.x1 - 1 - (x - ink.x0), y);
    }
  ink.points = points;
}

// The letter whose width class an accented letter takes.
uint32_t BaseLetter(uint32_t cp) {
  if (uint32_t base = LetterUnderAccent(cp)) return base == 0x131 ? 'i' : base;
  static const std::pair<uint32_t, uint32_t> kTable[] = {
      {0xC7, 'C'},  {0xE7, 'c'},  {0xDF, 's'},  {0x104, 'A'}, {0x105, 'a'},
      {0x118, 'E'}, {0x119, 'e'}, {0x141, 'L'}, {0x142, 'l'},
  };
  for (auto [accented, base] : kTable)
    if (accented == cp) return base;
  return 0;
}

// --- The metrics -----------------------------------------------------------------------------

constexpr int kPlaceholder = -1;

// The width of a character of the printable ASCII range; kPlaceholder for a placeholder.
int AsciiWidth(char c, bool small) {
  if (c >= '0' && c <= '9') return c == '1' ? 8 : (small && c == '4' ? 11 : 10);
  if (c >= 'A' && c <= 'Z') {
    if (c == 'I') return 8;
    return std::string("MNWXZ").find(c) != std::string::npos ? 11 : 10;
  }
  if (c >= 'a' && c <= 'z') {
    if (c == 'i' || c == 'l') return 5;
    if (c == 'm' || c == 'w') return 12;
    if (c == 'x') return 10;
    if (c == 'k' && !small) return 10;
    if (c == 't' && small) return 8;
    return 9;
  }
  static const std::pair<char, int> kSigns[] = {
      {' ', 5},  {'.', 4},  {':', 4},  {',', 5},  {'\'', 5},  {'!', 6},  {'"', 8},  {'#', 10},
      {'$', 11}, {'%', 11}, {'&', 12}, {'(', 7},  {')', 7},   {'*', 9},  {'+', 10}, {'-', 10},
      {';', 5},  {'<', 9},  {'>', 9},  {'?', 10}, {'\\', 11}, {']', 11}, {'_', 9},  {'`', 5},
  };
  for (auto [sign, width] : kSigns)
    if (sign == c) return width;
  return kPlaceholder;  // "@", "[", "^", "/"
}

bool HasDescender(uint32_t cp) {
  return std::string("gjpqy").find(static_cast<char>(cp)) != std::string::npos && cp < 128;
}

// --- Text glyphs -----------------------------------------------------------------------------

struct Rasteriser {
  FT_Face face;
  int pixelSize;
};

// Puts `ink` into the glyph with the pen at (penX, baselineRow).
void Stamp(GlyphImage& g, const Ink& ink, int penX, int baselineRow) {
  for (auto [x, y] : ink.points) g.SetFill(penX + x, baselineRow + y);
}

// Pixel i of n mapped onto m <= n pixels by its centre.
int Squeeze(int i, int n, int m) {
  return std::clamp(static_cast<int>(std::lround((i + 0.5) * m / n - 0.5)), 0, m - 1);
}

// The accent's pixels placed between row 1 and the row above the letter's top, centred on
// `centre` as far as the box allows, squeezed where the space is short.
void StampAccent(GlyphImage& g, const Ink& accent, double centre, int baselineRow,
                 int letterTopRow) {
  int bottom = std::min(baselineRow + accent.y1, letterTopRow - 1);  // exclusive
  int rows = std::max(1, std::min(accent.Height(), bottom - 1));
  int cols = std::min(accent.Width(), g.width - 2);
  int left = std::clamp(static_cast<int>(std::lround(centre - cols / 2.0)), 1, g.width - 1 - cols);
  for (auto [x, y] : accent.points)
    g.SetFill(left + Squeeze(x - accent.x0, accent.Width(), cols),
              bottom - rows + Squeeze(y - accent.y0, accent.Height(), rows));
}

// Two square dots with a gap of one pixel, their top at row y of the pen.
Ink TwoDots(int y, int size) {
  Ink ink;
  for (int dy = 0; dy < size; ++dy)
    for (int dx = 0; dx < size; ++dx) {
      ink.points.emplace_back(dx, y + dy);
      ink.points.emplace_back(size + 1 + dx, y + dy);
    }
  Bound(ink);
  return ink;
}

GlyphImage TextGlyph(const Rasteriser& r, const FontSpec& spec, uint32_t cp, int width,
                     int height) {
  GlyphImage g(width, height);
  uint32_t plain = LetterUnderAccent(cp);
  uint32_t shape = plain ? plain : cp;  // the letter's own width decides the fit
  int room = width - 2, sizeX = r.pixelSize, sizeY = r.pixelSize;
  Ink letter = Render(r.face, shape, sizeX, sizeY);
  while (letter.Width() > room && sizeX > 2) {
    sizeX = std::min(sizeX - 1, sizeX * room / letter.Width());
    letter = Render(r.face, shape, sizeX, sizeY);
  }
  // Letters that nearly fill their box are widened to fill it; narrow ones keep their shape.
  while (!letter.Empty() && letter.Width() < room &&
         letter.Width() >= room - (spec.small ? 3 : 2) && sizeX < 2 * sizeY) {
    Ink wider = Render(r.face, shape, sizeX + 1, sizeY);
    if (wider.Width() > room) break;
    letter = wider;
    ++sizeX;
  }
  // Ink below the last fill row (the tail of a J or a Q where the font has one): squeezed
  // upwards, keeping the top where it was.
  int limit = height - 1 - spec.baselineRow;
  // Ink wholly below the line (an underscore) moves up instead.
  int top = letter.y0, shift = letter.y0 >= 0 ? std::max(0, letter.y1 - limit) : 0;
  while (!letter.Empty() && letter.y1 - shift > limit && sizeY > 2) {
    letter = Render(r.face, shape, sizeX, --sizeY);
    shift = letter.y0 - top;
  }
  if (letter.Empty()) return g;
  int penX = 1 + (room - letter.Width()) / 2 - letter.x0;
  Stamp(g, letter, penX, spec.baselineRow - shift);
  if (plain) {
    // The accent comes from an unstretched rendering, placed as far from the letter's middle.
    Ink square = Render(r.face, plain, sizeY, sizeY), accent;
    for (auto p : Render(r.face, cp, sizeY, sizeY).points)
      if (p.second < square.y0) accent.points.push_back(p);
    Bound(accent);
    Mark mark = FindAccented(cp)->mark;
    if (mark == Mark::Symmetric) MakeSymmetric(accent);
    if (mark == Mark::Diaeresis) accent = TwoDots(accent.y0, spec.small ? 1 : 2);
    double offset = (accent.x0 + accent.x1 - square.x0 - square.x1) / 2.0;
    double middle = penX + (letter.x0 + letter.x1) / 2.0;
    if (!accent.Empty())
      StampAccent(g, accent, middle + offset, spec.baselineRow - shift,
                  spec.baselineRow - shift + letter.y0);
  }
  AddOutline(g);
  return g;
}

// --- Drawn glyphs ----------------------------------------------------------------------------

// A glyph whose fill is the set of pixels for which `inside` holds.
GlyphImage Shape(int width, int height, const std::function<bool(int, int)>& inside) {
  GlyphImage g(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inside(x, y)) g.SetFill(x, y);
  AddOutline(g);
  return g;
}

// A bar with rounded ends over the whole box.
GlyphImage Bar(int width, int height) {
  return Shape(width, height, [=](int x, int y) {
    int cx = std::min(x - 1, width - 2 - x), cy = std::min(y - 1, height - 2 - y);
    return cx >= 0 && cy >= 0 && cx + cy >= 2;
  });
}

GlyphImage Symbol(const FontSpec& spec, int index) {
  int w = spec.symbolWidths[index], h = spec.height;
  double cx = (w - 1) / 2.0, cy = (spec.capTop + spec.baselineRow - 1) / 2.0;
  double r = (w - 2) / 2.0;
  switch (index) {
    case 0:  // a diamond
      return Shape(w, h, [=](int x, int y) { return std::abs(x - cx) + std::abs(y - cy) <= r; });
    case 1:  // a bullet
      return Shape(w, h, [=](int x, int y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + 0.5;
      });
    default:  // triangles pointing right (16) and left (17)
      return Shape(w, h, [=](int x, int y) {
        int along = index == 2 ? x - 1 : w - 2 - x;  // 0 at the wide end
        return along >= 0 && std::abs(y - cy) <= w - 3 - along + 0.01;
      });
  }
}

// Arrows pointing up, down, right and left: a head and a shaft along the arrow's axis.
GlyphImage Arrow(const FontSpec& spec, int index) {
  int w = spec.arrowWidths[index], h = spec.arrowHeight;
  bool vertical = index < 2;
  int length = (vertical ? h : w) - 2, breadth = (vertical ? w : h) - 2;
  int half = (breadth - 1) / 2, headLength = half + 1, shaft = std::max(1, breadth / 5);
  return Shape(w, h, [=](int x, int y) {
    int a = vertical ? y - 1 : x - 1;                  // along the axis, from the top or left
    int b = (vertical ? x : y) - 1 - half;             // across, from the middle
    if (index == 1 || index == 2) a = length - 1 - a;  // tip at the bottom or right
    if (a < 0 || a >= length) return false;
    if (a < headLength) return std::abs(b) <= a;
    return std::abs(b) <= shaft;
  });
}

GlyphImage Placeholder() {
  return GlyphImage(6, 1);
}

// --- The font block --------------------------------------------------------------------------

GlyphImage MakeGlyph(const Rasteriser& r, const FontSpec& spec, int code) {
  static const int kSymbols[] = {4, 7, 16, 17};
  for (int i = 0; i < 4; ++i)
    if (code == kSymbols[i]) return Symbol(spec, i);
  if (code >= 24 && code <= 27) return Arrow(spec, code - 24);
  if (code >= 0x7B && code <= 0x7E)
    return spec.small ? Placeholder() : Bar(86 - 22 * (code - 0x7B), 28);
  if (code == '=') return GlyphImage(3, 1);
  if (code == ' ') return GlyphImage(5, 1);
  uint32_t cp = 0, classOf = 0;
  if (code >= 33 && code < 127) {
    cp = classOf = static_cast<uint32_t>(code);
  } else if (code >= 128) {
    cp = host::ToUnicode(host::CodePage::Mazovia, static_cast<uint8_t>(code));
    classOf = BaseLetter(cp);
  }
  int width =
      classOf && classOf < 128 ? AsciiWidth(static_cast<char>(classOf), spec.small) : kPlaceholder;
  if (width == kPlaceholder) return Placeholder();
  // Letters and digits have the fixed heights; a sign or an accented letter whose ink hangs
  // below the line (a comma, a cedilla, an ogonek) is as tall as the descender letters.
  bool fixed = cp < 128 && std::isalnum(static_cast<int>(cp));
  bool tall = fixed ? HasDescender(cp) : Render(r.face, cp, r.pixelSize, r.pixelSize).y1 > 0;
  return TextGlyph(r, spec, cp, width, tall ? spec.tallHeight : spec.height);
}

std::vector<uint8_t> MakeFont(const Rasteriser& r, const FontSpec& spec) {
  std::vector<uint8_t> block(1024, 0);
  for (int code = 0; code < 256; ++code) {
    GlyphImage g = MakeGlyph(r, spec, code);
    size_t offset = block.size();
    if (offset > 0xFFFF) throw std::runtime_error("font block too large");
    block[code * 4] = static_cast<uint8_t>(offset & 0xFF);
    block[code * 4 + 1] = static_cast<uint8_t>(offset >> 8);
    block[code * 4 + 2] = static_cast<uint8_t>(g.width);
    block[code * 4 + 3] = static_cast<uint8_t>(g.height);
    block.insert(block.end(), g.pixels.begin(), g.pixels.end());
  }
  return block;
}

void WriteArray(FILE* out, const char* name, const std::vector<uint8_t>& bytes) {
  std::fprintf(out, "extern const uint8_t %s[%zu] = {\n", name, bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(out, "%u,%s", bytes[i], (i % 32 == 31 || i + 1 == bytes.size()) ? "\n" : "");
  std::fprintf(out, "};\nextern const uint32_t %sSize = %zu;\n\n", name, bytes.size());
}

// The font for each of the two sizes, with its pixel size for the capital height.
struct Face {
  FT_Face face = nullptr;
  bool Load(FT_Library library, const char* path) {
    return FT_New_Face(library, path, 0, &face) == 0;
  }
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

std::vector<uint8_t> MakeFont(FT_Face face, const FontSpec& spec) {
  return MakeFont({face, SizeForCapHeight(face, spec.baselineRow - spec.capTop)}, spec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rv_fontgen LARGE.ttf SMALL.ttf OUT.cpp\n");
    return 1;
  }
  FT_Library library;
  if (FT_Init_FreeType(&library)) return 1;
  std::vector<uint8_t> large, small;
  {
    Face largeFace, smallFace;
    if (!largeFace.Load(library, argv[1]) || !smallFace.Load(library, argv[2])) {
      std::fprintf(stderr, "rv_fontgen: cannot load %s or %s\n", argv[1], argv[2]);
      return 1;
    }
    try {
      large = MakeFont(largeFace.face, kLarge);
      small = MakeFont(smallFace.face, kSmall);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "rv_fontgen: %s\n", e.what());
      return 1;
    }
  }
  FT_Done_FreeType(library);
  FILE* out = std::fopen(argv[3], "w");
  if (!out) return 1;
  std::fprintf(out, "// The two built-in fonts, made by rv_fontgen at build time.\n");
  std::fprintf(out, "#include \"draw/font.h\"\n\n");
  WriteArray(out, kLarge.name, large);
  WriteArray(out, kSmall.name, small);
  return std::fclose(out) == 0 ? 0 : 1;
}
