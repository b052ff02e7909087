// Text in the two built-in fonts: drawing in two colours, shading under the glyphs, shading a
// copy of a source picture, string widths, the formatter and the debug line printer.
//
// A text is a byte string ended by 0, in the fonts' code page (German letters at their code
// page 437 codes, Polish letters at their Mazovia codes). "/" followed by a digit d sets the gap
// after each following glyph to d pixels and draws nothing; every call starts with a gap of 1.
// A "/" followed by anything else (or by the end) is skipped alone.
//
// The position is the top-left corner of the text. Every glyph pixel that falls outside the
// target area is skipped: nothing is ever written outside it, and a text never wraps.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

#include "draw/font.h"
#include "formats/picture.h"

int StringWidth(int font, const char* text);

// Outline pixels in outlineColour, fill pixels in fillColour.
void DrawString(int x, int y, uint16_t outlineColour, uint16_t fillColour, int font,
                const char* text, PixelArea target);
// Target pixels under the outline shaded at outlineLevel, under the fill at fillLevel (0..32).
void ShadeString(int x, int y, int outlineLevel, int fillLevel, int font, const char* text,
                 PixelArea target);
// Under each glyph pixel, the source pixel at the same place, shaded by the level of its tone,
// is written to the target. Both areas are addressed by the same (x, y).
void ShadeCopyString(int x, int y, int outlineLevel, int fillLevel, int font, const char* text,
                     PixelArea source, PixelArea target);

// --- The formatter ---------------------------------------------------------------------------
//
// Conversions ("%" and a letter, either case): %% a percent sign, %c a character, %d and %u a
// signed 32-bit integer, %x the same as unsigned hexadecimal with capitals, %s a text, %f a
// number with up to ten decimals and no trailing zeros. "%" and any other character gives that
// character; a "%" at the end is dropped. No widths, precisions or flags. A conversion whose
// argument is missing or cannot be shown by it (a number for %s, a null text) gives nothing;
// the numeric conversions take any numeric argument. The expansion is cut at 119 characters.
//
// Formats are always literals of the program, never data texts: LiteralFormat is made only at
// compile time. A data text is drawn with DrawString, or through "%s".

struct LiteralFormat {
  const char* text;
  consteval LiteralFormat(const char* literal) : text(literal) {}
};

// One argument of a conversion.
struct FormatArg {
  enum class Kind : uint8_t { Integer, Character, Real, Text };
  Kind kind;
  uint32_t integer = 0;  // 32-bit pattern; %d and %u read it signed, %x unsigned
  double real = 0;
  const char* text = nullptr;

  template <typename T>
  requires std::is_integral_v<T> FormatArg(T value)
      : kind(Kind::Integer), integer(static_cast<uint32_t>(value)) {}
  FormatArg(char c) : kind(Kind::Character), integer(static_cast<unsigned char>(c)) {}
  FormatArg(double value) : kind(Kind::Real), real(value) {}
  // For %c, the first character of the text.
  FormatArg(const char* value) : kind(Kind::Text), text(value) {}
};
using FormatArgs = std::span<const FormatArg>;

constexpr int kFormatBufferSize = 120;
using FormatBuffer = std::array<char, kFormatBufferSize>;

// Expands format into buffer (at most 119 characters and the ending 0); answers the length.
int FormatString(FormatBuffer& buffer, LiteralFormat format, FormatArgs args);

// The formatted members take the conversions' values from argumentList when it is not null (so a
// caller that takes a format and arguments itself can pass them on), else from the arguments
// after the format.
template <typename... Args>
void ExpandFormat(FormatBuffer& buffer, const FormatArgs* argumentList, LiteralFormat format,
                  const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  FormatString(buffer, format, argumentList ? *argumentList : FormatArgs(list));
}

// Each draws the expanded text and answers its width.
template <typename... Args>
int DrawStringF(int x, int y, uint16_t outlineColour, uint16_t fillColour, int font,
                PixelArea target, const FormatArgs* argumentList, LiteralFormat format,
                const Args&... args) {
  FormatBuffer text;
  ExpandFormat(text, argumentList, format, args...);
  DrawString(x, y, outlineColour, fillColour, font, text.data(), target);
  return StringWidth(font, text.data());
}

template <typename... Args>
int ShadeStringF(int x, int y, int outlineLevel, int fillLevel, int font, PixelArea target,
                 const FormatArgs* argumentList, LiteralFormat format, const Args&... args) {
  FormatBuffer text;
  ExpandFormat(text, argumentList, format, args...);
  ShadeString(x, y, outlineLevel, fillLevel, font, text.data(), target);
  return StringWidth(font, text.data());
}

template <typename... Args>
int ShadeCopyStringF(int x, int y, int outlineLevel, int fillLevel, int font, PixelArea source,
                     PixelArea target, const FormatArgs* argumentList, LiteralFormat format,
                     const Args&... args) {
  FormatBuffer text;
  ExpandFormat(text, argumentList, format, args...);
  ShadeCopyString(x, y, outlineLevel, fillLevel, font, text.data(), source, target);
  return StringWidth(font, text.data());
}

template <typename... Args>
int StringWidthF(int font, const FormatArgs* argumentList, LiteralFormat format,
                 const Args&... args) {
  FormatBuffer text;
  ExpandFormat(text, argumentList, format, args...);
  return StringWidth(font, text.data());
}

// --- Debug lines -----------------------------------------------------------------------------

// Draws an expanded text in the large font (white, dark blue rim) on a black box of its width
// and 23 rows into the back buffer at (x, y), back-buffer coordinates; answers the width.
int DebugPrintText(int x, int y, const char* text);

template <typename... Args>
int DebugPrint(int x, int y, LiteralFormat format, const Args&... args) {
  FormatBuffer text;
  ExpandFormat(text, nullptr, format, args...);
  return DebugPrintText(x, y, text.data());
}
