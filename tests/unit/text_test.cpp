// Text: the fonts' metrics and glyph blocks, string widths with gaps, the formatter, the glyph
// walkers with their clipping, the debug line printer, and a capture of both fonts.
#include "draw/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "draw/blitters.h"
#include "platform/display.h"
#include "platform/host/common/codepage.h"
#include "platform/host/common/png_writer.h"

namespace {

// Marks a height that the table does not check.
constexpr int kAny = -1;

// One class of the metrics table: its characters and their sizes in each font.
struct MetricsRow {
  // Each character of codes is one code that has these four sizes.
  std::string codes;
  int largeWidth, largeHeight, smallWidth, smallHeight;
};

std::vector<MetricsRow> MetricsTable() {
  return {
      {"ABCDEFGHJKLOPQRSTUVY", 10, 19, 10, 12},
      {"I", 8, 19, 8, 12},
      {"MNWXZ", 11, 19, 11, 12},
      {"02356789", 10, 19, 10, 12},
      {"1", 8, 19, 8, 12},
      {"4", 10, 19, 11, 12},
      {"abcdefhnorsuvz", 9, 19, 9, 12},
      {"gjpqy", 9, 23, 9, 14},
      {"il", 5, 19, 5, 12},
      {"k", 10, 19, 9, 12},
      {"t", 9, 19, 8, 12},
      {"x", 10, 19, 10, 12},
      {"mw", 12, 19, 12, 12},
      {" ", 5, kAny, 5, kAny},
      {".:", 4, kAny, 4, kAny},
      {",';`", 5, kAny, 5, kAny},
      {"!", 6, kAny, 6, kAny},
      {"\"", 8, kAny, 8, kAny},
      {"#+-?", 10, kAny, 10, kAny},
      {"$%\\]", 11, kAny, 11, kAny},
      {"&", 12, kAny, 12, kAny},
      {"()", 7, kAny, 7, kAny},
      {"*_", 9, kAny, 9, kAny},
      {"<>", 9, kAny, 9, kAny},
      {"@[^", 6, 1, 6, 1},
      {"=", 3, kAny, 3, kAny},
      {"{", 86, 28, 6, 1},
      {"|", 64, 28, 6, 1},
      {"}", 42, 28, 6, 1},
      {"~", 20, 28, 6, 1},
      {"\x04", 9, kAny, 7, kAny},
      {"\x07", 7, kAny, 6, kAny},
      {"\x10\x11", 8, kAny, 6, kAny},
      {"\x18\x19", 13, 17, 9, 11},
      {"\x1A\x1B", 13, 17, 10, 11},
  };
}

// Counts the glyph's pixels of one tone. Tone 0 is transparent, tone 1 is the outline and tone 2
// is the fill, as the border check and DrawString's colours below show.
int Count(const Glyph& g, uint8_t tone) {
  int n = 0;
  for (int i = 0; i < g.width * g.height; ++i) n += g.pixels[i] == tone;
  return n;
}

TEST(Fonts, MetricsOfEveryClass) {
  for (const MetricsRow& row : MetricsTable())
    for (char c : row.codes) {
      uint8_t code = static_cast<uint8_t>(c);
      Glyph large = GlyphOf(kLargeFont, code), small = GlyphOf(kSmallFont, code);
      EXPECT_EQ(large.width, row.largeWidth) << "large " << int(code);
      EXPECT_EQ(small.width, row.smallWidth) << "small " << int(code);
      if (row.largeHeight != kAny) {
        EXPECT_EQ(large.height, row.largeHeight) << int(code);
      }
      if (row.smallHeight != kAny) {
        EXPECT_EQ(small.height, row.smallHeight) << int(code);
      }
      // Font 7 is measured as the small font, since any font other than 0 is.
      EXPECT_EQ(GlyphOf(7, code).width, small.width) << "any font but 0 is the small one";
    }
  // Every pixel of these glyphs is tone 0, so they draw nothing.
  for (char blank : std::string(" =@[^"))
    EXPECT_EQ(Count(GlyphOf(kLargeFont, static_cast<uint8_t>(blank)), 0),
              GlyphOf(kLargeFont, static_cast<uint8_t>(blank)).width *
                  GlyphOf(kLargeFont, static_cast<uint8_t>(blank)).height)
        << blank << " draws nothing";
}

// Every entry lies inside its block, and every drawn glyph is fill ringed by outline: no fill
// pixel on the glyph's border, and no fill without outline.
TEST(Fonts, BlocksHoldWellFormedGlyphs) {
  // Each font block is paired with its size, so the glyph pixels can be bounds-checked.
  const struct {
    const uint8_t* block;
    uint32_t size;
  } fonts[] = {{largeFontBlock, largeFontBlockSize}, {smallFontBlock, smallFontBlockSize}};
  for (int font = 0; font < 2; ++font)
    for (int code = 0; code < 256; ++code) {
      Glyph g = GlyphOf(font, static_cast<uint8_t>(code));
      ASSERT_GE(g.width, 1);
      ASSERT_LE(g.width, 127);
      ASSERT_GE(g.height, 1);
      // Glyph pixels start after the glyph table and end inside their own block.
      ASSERT_GE(g.pixels, fonts[font].block + kGlyphTableSize);
      ASSERT_LE(g.pixels + g.width * g.height, fonts[font].block + fonts[font].size);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
          uint8_t p = g.pixels[y * g.width + x];
          ASSERT_LE(p, 2);
          bool border = x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1;
          ASSERT_FALSE(p == 2 && border) << font << " " << code << " at " << x << "," << y;
        }
      // A glyph has fill exactly when it has outline, so a blank glyph has neither.
      EXPECT_EQ(Count(g, 2) > 0, Count(g, 1) > 0) << font << " " << code;
    }
}

// German letters at their code page 437 codes, Polish ones at their Mazovia codes: each as wide
// as its plain letter, drawn, and not the plain letter itself.
TEST(Fonts, GermanAndPolishLetters) {
  const struct {
    host::CodePage page;
    const char* letters;  // UTF-8
    const char* plain;
  } sets[] = {
      {host::CodePage::Cp437, "äöüÄÖÜßé", "aouAOUse"},
      {host::CodePage::Mazovia, "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ", "acelnoszzACELNOSZZ"},
  };
  for (const auto& set : sets) {
    // Each UTF-8 letter becomes one byte code, so the codes pair up by position with the plain
    // letters.
    std::string codes = host::FromUtf8(set.page, set.letters);
    ASSERT_EQ(codes.size(), std::strlen(set.plain));
    EXPECT_EQ(host::FromUtf8(host::CodePage::Mazovia, set.letters), codes)
        << "one font serves both code pages";
    for (size_t i = 0; i < codes.size(); ++i)
      for (int font = 0; font < 2; ++font) {
        Glyph g = GlyphOf(font, static_cast<uint8_t>(codes[i]));
        Glyph p = GlyphOf(font, static_cast<uint8_t>(set.plain[i]));
        EXPECT_EQ(g.width, p.width) << set.letters << " " << i << " font " << font;
        EXPECT_GT(Count(g, 2), 0);
        // Widths are already checked equal, so same compares the heights and then every pixel.
        bool same =
            g.height == p.height && std::equal(g.pixels, g.pixels + g.width * g.height, p.pixels);
        EXPECT_FALSE(same) << set.letters << " " << i << " font " << font;
      }
  }
}

// Each glyph adds its width plus the current gap, which starts at 1: "AB" is 10 + 1 + 10 + 1 = 22.
// "/n" sets the gap for the glyphs after it: "/3AB" is 13 + 13 = 26, and "A/9B" is 11 + 19 = 30.
// "A/xB" is 11 + 11 + 11 = 33, because the large x is 10 wide.
TEST(StringWidths, GapsAndCommands) {
  const struct {
    int font;
    const char* text;
    int width;
  } cases[] = {
      {kLargeFont, "", 0},
      {kLargeFont, "AB", 22},
      {kLargeFont, "/3AB", 26},
      {kLargeFont, "/0AB", 20},
      {kLargeFont, "A/9B", 10 + 1 + 10 + 9},
      {kLargeFont, "/3/5/0", 0},
      {kLargeFont, "/", 0},  // a "/" at the end: nothing
      {kLargeFont, "A/", 11},
      {kLargeFont, "A/xB", 33},  // a lone "/" is skipped, the x drawn
      {kLargeFont, "Mi m", 11 + 1 + 5 + 1 + 5 + 1 + 12 + 1},
      {kSmallFont, "14", 8 + 1 + 11 + 1},
      {kSmallFont, "tk", 8 + 1 + 9 + 1},
      {kLargeFont, "{", 87},
  };
  for (const auto& c : cases) EXPECT_EQ(StringWidth(c.font, c.text), c.width) << c.text;
  EXPECT_EQ(StringWidth(kLargeFont, nullptr), 0);
}

// --- The formatter ---------------------------------------------------------------------------

template <typename... Args>
std::string Expand(LiteralFormat format, const Args&... args) {
  auto buffer = std::make_unique<FormatBuffer>();  // on the heap, so an overrun is caught
  // Each argument is wrapped in a FormatArg, in order.
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  int length = FormatString(*buffer, format, list);
  std::string text(buffer->data());
  // The returned length must match the text actually written.
  EXPECT_EQ(length, static_cast<int>(text.size()));
  return text;
}

TEST(FormatString, Conversions) {
  // %u prints a signed value as %d does. %x gives upper-case hex. %f drops trailing zeros and
  // keeps ten decimals, so 1/3 prints ten 3's and 2.99999999999 rounds to 3. %c of a string takes
  // its first character. An unknown conversion prints its letter, and a lone "%" at the end prints
  // nothing.
  const std::pair<std::string, std::string> cases[] = {
      {Expand("%d", -42), "-42"},
      {Expand("%u", -7), "-7"},
      {Expand("%d", INT_MIN), "-2147483648"},
      {Expand("%x", 255), "FF"},
      {Expand("%X", -1), "FFFFFFFF"},
      {Expand("%x", 0), "0"},
      {Expand("%f", 2.50), "2.5"},
      {Expand("%f", -0.25), "-0.25"},
      {Expand("%f", 100.0), "100"},
      {Expand("%f", 0.05), "0.05"},
      {Expand("%f", 3.0), "3"},
      {Expand("%f", 0.0), "0"},
      {Expand("%f", 12.5), "12.5"},
      {Expand("%f", 1.0 / 3), "0.3333333333"},
      {Expand("%f", 2.99999999999), "3"},
      {Expand("%f", 0.00000000004), "0"},
      {Expand("%f", 7), "7"},
      {Expand("%c%c", 'x', "yes"), "xy"},
      {Expand("%s and %S", "this", "that"), "this and that"},
      {Expand("%q"), "q"},
      {Expand("50%"), "50"},
      {Expand("100%%"), "100%"},
      {Expand("/3%d/0", 5), "/35/0"},
      {Expand("%D-%X-%F", 1, 10, 1.5), "1-A-1.5"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

TEST(FormatString, MissingAndMismatchedArgumentsGiveNothing) {
  // Too few arguments, a wrong type, a null string or a zero character each expand to nothing,
  // while the rest of the format stays.
  EXPECT_EQ(Expand("[%d|%s]"), "[|]");
  EXPECT_EQ(Expand("[%s]", 42), "[]");
  EXPECT_EQ(Expand("[%s]", static_cast<const char*>(nullptr)), "[]");
  EXPECT_EQ(Expand("[%d]", "text"), "[]");
  EXPECT_EQ(Expand("[%c]", '\0'), "[]");
}

TEST(FormatString, CutAt119Characters) {
  std::string hundred(100, 'a'), other(100, 'b');
  std::string text = Expand("%s%s", hundred.c_str(), other.c_str());
  // The output stops at 119 characters: 100 a's and then only 19 of the b's.
  EXPECT_EQ(text, hundred + std::string(19, 'b'));
  EXPECT_EQ(Expand("%s%f", hundred.c_str(), 1e300).size(), 119u);
  std::string long119(119, 'c');
  // With the buffer already full, even a "%%" adds nothing.
  EXPECT_EQ(Expand("%s%%", long119.c_str()), long119);
}

TEST(FormatString, WidthsOfExpandedTexts) {
  EXPECT_EQ(StringWidthF(kLargeFont, nullptr, "%d", -42), StringWidth(kLargeFont, "-42"));
  EXPECT_EQ(StringWidthF(kSmallFont, nullptr, "%x", 255), StringWidth(kSmallFont, "FF"));
  // A list passed on replaces the further arguments.
  const FormatArg passed[] = {7, "x"};
  FormatArgs list(passed);
  // A FormatArgs list that is passed in is used in place of the trailing arguments, so 99 and
  // "ignored" are not used.
  EXPECT_EQ(StringWidthF(kLargeFont, &list, "%d%s", 99, "ignored"), StringWidth(kLargeFont, "7x"));
}

// --- The glyph walkers -----------------------------------------------------------------------

// A pixel area with a guard row above and below, filled with one colour.
struct Canvas {
  // The pixel store holds height + 2 rows: a guard row above and one below the area.
  int width, height;
  std::vector<uint16_t> pixels;
  Canvas(int w, int h, uint16_t fill)
      : width(w), height(h), pixels(static_cast<size_t>(w * (h + 2)), fill) {}
  // The area starts one row in, after the top guard row.
  PixelArea Area() { return {pixels.data() + width, width, height}; }
  uint16_t At(int x, int y) const { return pixels[static_cast<size_t>((y + 1) * width + x)]; }
  // Checks the top and the bottom guard rows against one colour.
  bool GuardsAre(uint16_t c) const {
    for (int x = 0; x < width; ++x)
      if (pixels[x] != c || pixels[pixels.size() - 1 - x] != c) return false;
    return true;
  }
};

TEST(DrawString, TonesGoToTheirColoursAndTransparencyShowsThrough) {
  Canvas c(40, 30, 0x1234);
  DrawString(3, 2, 0x0001, 0xFFFF, kLargeFont, "A", c.Area());
  Glyph a = GlyphOf(kLargeFont, 'A');
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      bool inside = x >= 3 && y >= 2 && x < 3 + a.width && y < 2 + a.height;
      uint8_t tone = inside ? a.pixels[(y - 2) * a.width + x - 3] : 0;
      // Tone 0 leaves the background, tone 1 takes the first colour and tone 2 takes the second.
      uint16_t want = tone == 0 ? 0x1234 : (tone == 1 ? 0x0001 : 0xFFFF);
      ASSERT_EQ(c.At(x, y), want) << x << "," << y;
    }
}

// A text draws as its glyphs one by one at their advances.
TEST(DrawString, TextIsItsGlyphsAtTheirAdvances) {
  const struct {
    const char* text;
    const char* first;
    const char* second;
    int secondX;
  } cases[] = {{"Ag", "A", "g", 11}, {"/3Ag", "A", "g", 13}, {"A/0/7g", "A", "g", 11}};
  for (const auto& t : cases)
    for (int font = 0; font < 2; ++font) {
      Canvas whole(60, 30, 0x0842), parts(60, 30, 0x0842);
      DrawString(1, 1, 0x0001, 0xF800, font, t.text, whole.Area());
      DrawString(1, 1, 0x0001, 0xF800, font, t.first, parts.Area());
      DrawString(1 + t.secondX, 1, 0x0001, 0xF800, font, t.second, parts.Area());
      EXPECT_EQ(whole.pixels, parts.pixels) << t.text << " font " << font;
    }
}

TEST(ShadeString, ShadesUnderTheToneAndNeverMakesTheKey) {
  Canvas black(30, 25, 0), white(30, 25, 0xFFFF);
  ShadeString(2, 1, 10, 6, kLargeFont, "W", black.Area());
  ShadeString(2, 1, 10, 6, kLargeFont, "W", white.Area());
  Glyph w = GlyphOf(kLargeFont, 'W');
  int changed = 0;
  for (int y = 0; y < black.height; ++y)
    for (int x = 0; x < black.width; ++x) {
      bool inside = x >= 2 && y >= 1 && x < 2 + w.width && y < 1 + w.height;
      uint8_t tone = inside ? w.pixels[(y - 1) * w.width + x - 2] : 0;
      if (tone == 0) {
        ASSERT_EQ(black.At(x, y), 0);
        ASSERT_EQ(white.At(x, y), 0xFFFF);
        continue;
      }
      ++changed;
      ASSERT_EQ(black.At(x, y), 1) << "blue 1, never the colour key";
      // Outline pixels are shaded by the first amount (10) and fill pixels by the second (6).
      ASSERT_EQ(white.At(x, y), ShadeColour(0xFFFF, tone == 1 ? 10 : 6));
    }
  EXPECT_EQ(changed, Count(w, 1) + Count(w, 2));
}

TEST(ShadeCopyString, CopiesTheSourceShadedUnderTheGlyphs) {
  Canvas source(50, 25, 0), target(50, 25, 0x1234), expected(50, 25, 0x1234);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 50; ++x)
      source.Area().pixels[y * 50 + x] = static_cast<uint16_t>(x * 1200 + y * 37 + 1);
  ShadeCopyString(4, 2, 12, 3, kSmallFont, "Zg4", source.Area(), target.Area());
  // The same as shading a copy of the source in place and keeping the glyph pixels only.
  Canvas shaded = source;
  ShadeString(4, 2, 12, 3, kSmallFont, "Zg4", shaded.Area());
  // Drawing with 1 for both tones marks every glyph pixel. The marked pixels then take the shaded
  // source values, and all others keep 0x1234.
  DrawString(4, 2, 1, 1, kSmallFont, "Zg4", expected.Area());
  for (size_t i = 0; i < expected.pixels.size(); ++i)
    if (expected.pixels[i] == 1) expected.pixels[i] = shaded.pixels[i];
  EXPECT_EQ(target.pixels, expected.pixels);
}

// Nothing outside the area is touched, nothing wraps to the next row, and a clipped text shows
// exactly the part of the unclipped one that falls inside.
TEST(DrawString, ClipsAtEveryEdge) {
  // A mix of wide, tall and descending glyphs. The reference drawing at (100, 40) fits whole
  // inside the big canvas.
  const char* text = "M|gW";
  Canvas big(240, 120, 0);
  DrawString(100, 40, 0x0001, 0xFFFF, kLargeFont, text, big.Area());
  // These positions make the text hang over each edge and corner in turn. (39, 29) leaves only the
  // first pixel on the canvas.
  const int positions[][2] = {{-5, -7}, {30, 10}, {-60, 0}, {35, -20}, {0, 25}, {39, 29}};
  for (auto [x, y] : positions) {
    Canvas small(40, 30, 0);
    DrawString(x, y, 0x0001, 0xFFFF, kLargeFont, text, small.Area());
    // Every drawn pixel is non-zero, so it must become ShadeColour(drawn, 4), while tone-0 pixels
    // stay 0.
    ShadeString(x, y, 4, 4, kLargeFont, text, small.Area());  // over its own drawing
    EXPECT_TRUE(small.GuardsAre(0)) << x << "," << y;
    for (int sy = 0; sy < small.height; ++sy)
      for (int sx = 0; sx < small.width; ++sx) {
        // Pixel (sx, sy) of the small canvas matches pixel (sx - x + 100, sy - y + 40) of the
        // reference.
        uint16_t drawn = big.At(sx - x + 100, sy - y + 40);
        uint16_t want = drawn ? ShadeColour(drawn, 4) : 0;
        ASSERT_EQ(small.At(sx, sy), want) << "at " << x << "," << y << ": " << sx << "," << sy;
      }
  }
  Canvas edge(40, 30, 0);
  // Positions at the integer limits must not wrap around into the canvas: the whole buffer, guard
  // rows included, stays 0.
  for (auto [x, y] : {std::pair{INT_MAX, 0}, {INT_MIN, 0}, {0, INT_MAX}, {0, INT_MIN}})
    DrawString(x, y, 1, 1, kLargeFont, text, edge.Area());
  EXPECT_EQ(edge.pixels, std::vector<uint16_t>(edge.pixels.size(), 0));
  DrawString(0, 0, 1, 1, kLargeFont, text, PixelArea{});  // no pixels: nothing
}

TEST(ShadeCopyString, ReadsOnlyInsideTheSmallerArea) {
  std::vector<uint16_t> source(20 * 10, 0xFFFF);  // exactly sized: ASan sees any overread
  Canvas target(40, 30, 0);
  // The source is 20 by 10 while the target is 40 by 30, so only the overlap may be read and
  // written.
  ShadeCopyString(5, 0, 0, 0, kLargeFont, "WWW", PixelArea{source.data(), 20, 10}, target.Area());
  for (int y = 0; y < target.height; ++y)
    for (int x = 0; x < target.width; ++x)
      if (x >= 20 || y >= 10) {
        ASSERT_EQ(target.At(x, y), 0) << x << "," << y;
      }
  // A pixel inside the overlap, under the first W, does change.
  EXPECT_NE(target.At(7, 5), 0);
}

// --- Debug lines -----------------------------------------------------------------------------

class DebugPrintTest : public ::testing::Test {
 protected:
  // The draw target is locked so that DebugPrint writes into backBuffer, and 0x1234 shows every
  // pixel it does not touch.
  void SetUp() override {
    display.use555 = 0;
    LockDrawTarget();
    std::fill(std::begin(backBuffer), std::end(backBuffer), 0x1234);
  }
  void TearDown() override { display.use555 = 0; }
};

// A 50-pixel-wide text at (10, 100) changes only x 10 to 59 and y 100 to 122, a box 23 rows high.
TEST_F(DebugPrintTest, ChangesExactlyItsBox) {
  ASSERT_EQ(StringWidth(kLargeFont, "ABCD,"), 50);
  EXPECT_EQ(DebugPrint(10, 100, "%s,", "ABCD"), 50);
  int white = 0, blue = 0;
  for (int y = 0; y < kBufferHeight; ++y)
    for (int x = 0; x < kBufferWidth; ++x) {
      uint16_t c = backBuffer[y * kBufferWidth + x];
      bool inside = x >= 10 && x <= 59 && y >= 100 && y <= 122;
      if (!inside) {
        ASSERT_EQ(c, 0x1234) << x << "," << y;
        continue;
      }
      ASSERT_TRUE(c == 0 || c == 0x00F7 || c == 0xFFFF) << x << "," << y;
      white += c == 0xFFFF;
      blue += c == 0x00F7;
    }
  EXPECT_GT(white, 100);
  EXPECT_GT(blue, 100);
}

TEST_F(DebugPrintTest, CutsTallGlyphsAndConvertsFor555) {
  display.use555 = 1;
  // "{" is 86 wide plus a gap of 1, giving 87, and its large glyph is 28 rows high.
  EXPECT_EQ(DebugPrint(0, 0, "{"), 87);
  EXPECT_EQ(backBuffer[10 * kBufferWidth + 40], To565to555(0xFFFF)) << "inside the bar";
  EXPECT_EQ(backBuffer[23 * kBufferWidth + 40], 0x1234) << "row 23 and below are cut";
  UnlockDrawTarget();
  // While unlocked, DebugPrint still returns the width but draws nothing.
  EXPECT_EQ(DebugPrint(0, 200, "not drawn %d", 1), StringWidth(kLargeFont, "not drawn 1"));
  EXPECT_EQ(backBuffer[205 * kBufferWidth + 5], 0x1234) << "no back buffer while unlocked";
  LockDrawTarget();
}

// --- A capture of both fonts for people to look at -------------------------------------------

std::string PrintableAscii(char first, char last) {
  std::string s;
  for (char c = first; c <= last; ++c)
    if (c != '/') s += c;
  return s;
}

// Drawn the way the menus do it: the shape shaded one pixel right and down, then the text.
void Line(int x, int y, int font, const std::string& text, PixelArea area) {
  ShadeString(x + 1, y + 1, 10, 6, font, text.c_str(), area);
  DrawString(x, y, 0x0001, 0xFFDB, font, text.c_str(), area);
}

TEST(TextCapture, BothFonts) {
  // The background changes every 40 pixels across and down, so the text is seen over many
  // different values.
  auto picture = NewPicture16(640, 480);
  PixelArea area = AreaOf(picture.get());
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      area.pixels[y * 640 + x] = static_cast<uint16_t>((6 + y / 40) << 11 | (10 + x / 40) << 5 | 9);
  std::string german = host::FromUtf8(host::CodePage::Cp437, "Grüße: äöü ÄÖÜ ß é");
  std::string polish =
      host::FromUtf8(host::CodePage::Mazovia, "Zażółć gęślą jaźń. ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż");
  std::string signs = "\x04 \x07 \x10 \x11   \x18 \x19 \x1A \x1B";
  int y = 6;
  for (int font = 0; font < 2; ++font) {
    auto line = [&](const std::string& text, int height) {
      Line(8, y, font, text, area);
      y += height;
    };
    // The line spacing is 25 for the large font and 16 for the small one. The tall "{|}~" line
    // gets 34.
    int step = font == kLargeFont ? 25 : 16;
    line(PrintableAscii(' ', '?'), step);
    line(PrintableAscii('@', '_'), step);
    line(PrintableAscii('`', 'z'), step);
    line(german + "   " + signs, step);
    line(polish, step);
    line("The quick brown fox jumps over the lazy dog. 1234567890", step);
    if (font == kLargeFont) line("{|}~", 34);
    y += 8;
  }
  // "%f%%" expands to "99.5%".
  DrawStringF(8, y, 0x0001, 0xFFFF, kLargeFont, area, nullptr, "Score %d, %f%% done", 42, 99.5);
  std::vector<uint8_t> rgb(640 * 480 * 3);
  host::ViewToRgb(area.pixels, 640, false, rgb.data());
  std::string path = std::string(RV_TEST_OUT_DIR) + "/fonts.png";
  // Only the writing of the PNG is checked; the picture itself is left for a person to look at.
  EXPECT_TRUE(host::WritePngRgb(path, rgb.data(), 640, 480)) << path;
}

}  // namespace
