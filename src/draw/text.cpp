// Text in the two built-in fonts: the glyph walkers, string widths, the formatter and the debug
// line printer.
#include "draw/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "draw/blitters.h"

namespace {

// Steps through the glyph codes of a text, taking the "/" gap commands on the way.
struct TextWalk {
  const unsigned char* next;
  int gap = 1;

  explicit TextWalk(const char* text) : next(reinterpret_cast<const unsigned char*>(text)) {}
  // The next code to draw; false at the end of the text.
  bool Next(uint8_t& code) {
    for (;;) {
      uint8_t c = *next;
      if (c == 0) return false;
      ++next;
      if (c != '/') {
        code = c;
        return true;
      }
      if (*next >= '0' && *next <= '9') gap = *next++ - '0';
    }
  }
};

// Calls op(x, y, tone) for each non-transparent pixel of the glyph whose top-left corner is at
// (left, top) and that lies inside clipWidth x clipHeight.
// The part [first, end) of 0..size that lands inside 0..clip when placed at `at`.
void VisibleSpan(int64_t at, int size, int clip, int& first, int& end) {
  first = static_cast<int>(std::clamp<int64_t>(-at, 0, size));
  end = static_cast<int>(std::clamp<int64_t>(clip - at, first, size));
}

// Calls op(x, y, tone) for each non-transparent pixel of the glyph whose top-left corner is at
// (left, top) and that lies inside clipWidth x clipHeight.
template <typename Op>
void WalkGlyph(const Glyph& g, int64_t left, int64_t top, int clipWidth, int clipHeight, Op& op) {
  int c0, c1, r0, r1;
  VisibleSpan(left, g.width, clipWidth, c0, c1);
  VisibleSpan(top, g.height, clipHeight, r0, r1);
  for (int r = r0; r < r1; ++r) {
    const uint8_t* row = g.pixels + r * g.width;
    for (int c = c0; c < c1; ++c)
      if (row[c]) op(static_cast<int>(left + c), static_cast<int>(top + r), row[c]);
  }
}

template <typename Op>
void WalkText(int x, int y, int font, const char* text, int clipWidth, int clipHeight, Op op) {
  if (!text || clipWidth <= 0 || clipHeight <= 0) return;
  TextWalk walk(text);
  int64_t pen = x;
  uint8_t code;
  while (pen < clipWidth && walk.Next(code)) {
    Glyph g = GlyphOf(font, code);
    WalkGlyph(g, pen, y, clipWidth, clipHeight, op);
    pen += g.width + walk.gap;
  }
}

uint16_t* PixelAt(PixelArea a, int x, int y) {
  return a.pixels + static_cast<ptrdiff_t>(y) * a.rowWidth + x;
}

}  // namespace

int StringWidth(int font, const char* text) {
  if (!text) return 0;
  TextWalk walk(text);
  int width = 0;
  uint8_t code;
  while (walk.Next(code)) width += GlyphOf(font, code).width + walk.gap;
  return width;
}

void DrawString(int x, int y, uint16_t outlineColour, uint16_t fillColour, int font,
                const char* text, PixelArea target) {
  if (!target.pixels) return;
  WalkText(x, y, font, text, target.rowWidth, target.rows, [&](int tx, int ty, uint8_t tone) {
    *PixelAt(target, tx, ty) = tone == 1 ? outlineColour : fillColour;
  });
}

void ShadeString(int x, int y, int outlineLevel, int fillLevel, int font, const char* text,
                 PixelArea target) {
  if (!target.pixels) return;
  WalkText(x, y, font, text, target.rowWidth, target.rows, [&](int tx, int ty, uint8_t tone) {
    uint16_t* p = PixelAt(target, tx, ty);
    *p = ShadeColour(*p, tone == 1 ? outlineLevel : fillLevel);
  });
}

void ShadeCopyString(int x, int y, int outlineLevel, int fillLevel, int font, const char* text,
                     PixelArea source, PixelArea target) {
  if (!source.pixels || !target.pixels) return;
  int width = std::min(source.rowWidth, target.rowWidth);
  int height = std::min(source.rows, target.rows);
  WalkText(x, y, font, text, width, height, [&](int tx, int ty, uint8_t tone) {
    *PixelAt(target, tx, ty) =
        ShadeColour(*PixelAt(source, tx, ty), tone == 1 ? outlineLevel : fillLevel);
  });
}

// --- The formatter ---------------------------------------------------------------------------

namespace {

// Appends to the format buffer, dropping whatever does not fit before the ending 0.
struct Appender {
  FormatBuffer& buffer;
  int length = 0;

  void Put(char c) {
    if (length < kFormatBufferSize - 1) buffer[length++] = c;
  }
  void Put(const char* s) {
    while (*s) Put(*s++);
  }
};

bool AsInteger(const FormatArg& a, int64_t& value) {
  switch (a.kind) {
    case FormatArg::Kind::Integer:
      value = static_cast<int32_t>(a.integer);
      return true;
    case FormatArg::Kind::Character:
      value = a.integer;
      return true;
    case FormatArg::Kind::Real:
      if (std::isnan(a.real)) return false;
      value = static_cast<int64_t>(std::clamp(a.real, -2147483648.0, 2147483647.0));
      return true;
    case FormatArg::Kind::Text:
      break;
  }
  return false;
}

void PutDecimal(Appender& out, const FormatArg& a) {
  int64_t value;
  if (!AsInteger(a, value)) return;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  out.Put(digits);
}

void PutHex(Appender& out, const FormatArg& a) {
  int64_t value;
  if (!AsInteger(a, value)) return;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
  out.Put(digits);
}

// Ten decimals, rounded; then trailing zeros and a trailing point go.
void PutReal(Appender& out, const FormatArg& a) {
  double value = a.real;
  int64_t whole;
  if (a.kind != FormatArg::Kind::Real) {
    if (!AsInteger(a, whole)) return;
    value = static_cast<double>(whole);
  }
  if (value < 0) {
    out.Put('-');
    value = -value;
  }
  char digits[400];  // the largest double has 309 digits before the point
  std::snprintf(digits, sizeof digits, "%.10f", value);
  if (std::strchr(digits, '.')) {
    char* end = digits + std::strlen(digits);
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    *end = 0;
  }
  out.Put(digits);
}

void PutCharacter(Appender& out, const FormatArg& a) {
  char c = 0;
  if (a.kind == FormatArg::Kind::Text) {
    if (a.text) c = a.text[0];
  } else if (a.kind != FormatArg::Kind::Real) {
    c = static_cast<char>(a.integer);
  }
  if (c) out.Put(c);
}

void PutText(Appender& out, const FormatArg& a) {
  if (a.kind == FormatArg::Kind::Text && a.text) out.Put(a.text);
}

}  // namespace

int FormatString(FormatBuffer& buffer, LiteralFormat format, FormatArgs args) {
  Appender out{buffer};
  size_t used = 0;
  static const FormatArg kMissing{static_cast<const char*>(nullptr)};
  auto take = [&]() -> const FormatArg& { return used < args.size() ? args[used++] : kMissing; };
  for (const char* f = format.text; f && *f; ++f) {
    if (*f != '%') {
      out.Put(*f);
      continue;
    }
    char letter = *++f;
    if (!letter) break;  // a "%" at the end is dropped
    switch (std::tolower(static_cast<unsigned char>(letter))) {
      case 'c':
        PutCharacter(out, take());
        break;
      case 'd':
      case 'u':
        PutDecimal(out, take());
        break;
      case 'x':
        PutHex(out, take());
        break;
      case 's':
        PutText(out, take());
        break;
      case 'f':
        PutReal(out, take());
        break;
      default:  // "%%" and unknown letters: the character itself
        out.Put(letter);
    }
  }
  buffer[out.length] = 0;
  return out.length;
}

// --- Debug lines -----------------------------------------------------------------------------

namespace {

// The scratch strip: 40,000 bytes as a picture 640 pixels wide.
constexpr int kStripPixels = 20000, kStripWidth = 640;
uint16_t debugStrip[kStripPixels];

constexpr uint16_t kDebugOutline = 0x00F7, kDebugFill = 0xFFFF;
constexpr int kDebugRows = 23;

}  // namespace

int DebugPrintText(int x, int y, const char* text) {
  std::fill(std::begin(debugStrip), std::end(debugStrip), 0);
  PixelArea strip{debugStrip, kStripWidth, kStripPixels / kStripWidth};
  DrawString(0, 0, kDebugOutline, kDebugFill, kLargeFont, text, strip);
  int width = StringWidth(kLargeFont, text);
  PutRect(x, y, width, kDebugRows, strip, 0, 0);
  return width;
}
