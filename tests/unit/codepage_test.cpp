// Tests of the code page tables and the UTF-8 conversions.
#include "platform/host/common/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

// The three pages every table test walks through.
constexpr CodePage kPages[] = {CodePage::Windows1250, CodePage::Cp437, CodePage::Mazovia};

// One row per letter: its UTF-8 text, its code point and its byte in each page.
struct Letter {
  const char* utf8;
  uint32_t codePoint;
  uint8_t cp1250, cp437, mazovia;  // 0: the page lacks the letter
};

// The Polish letters and the German umlauts, with their bytes in each page.
constexpr Letter kLetters[] = {
    {"ą", 0x0105, 0xB9, 0, 0x86},    {"ć", 0x0107, 0xE6, 0, 0x8D},
    {"ę", 0x0119, 0xEA, 0, 0x91},    {"ł", 0x0142, 0xB3, 0, 0x92},
    {"ń", 0x0144, 0xF1, 0, 0xA4},    {"ó", 0x00F3, 0xF3, 0xA2, 0xA2},
    {"ś", 0x015B, 0x9C, 0, 0x9E},    {"ź", 0x017A, 0x9F, 0, 0xA6},
    {"ż", 0x017C, 0xBF, 0, 0xA7},    {"Ą", 0x0104, 0xA5, 0, 0x8F},
    {"Ć", 0x0106, 0xC6, 0, 0x95},    {"Ę", 0x0118, 0xCA, 0, 0x90},
    {"Ł", 0x0141, 0xA3, 0, 0x9C},    {"Ń", 0x0143, 0xD1, 0, 0xA5},
    {"Ó", 0x00D3, 0xD3, 0, 0xA3},    {"Ś", 0x015A, 0x8C, 0, 0x98},
    {"Ź", 0x0179, 0x8F, 0, 0xA0},    {"Ż", 0x017B, 0xAF, 0, 0xA1},
    {"ä", 0x00E4, 0xE4, 0x84, 0x84}, {"ö", 0x00F6, 0xF6, 0x94, 0x94},
    {"ü", 0x00FC, 0xFC, 0x81, 0x81}, {"Ä", 0x00C4, 0xC4, 0x8E, 0x8E},
    {"Ö", 0x00D6, 0xD6, 0x99, 0x99}, {"Ü", 0x00DC, 0xDC, 0x9A, 0x9A},
    {"ß", 0x00DF, 0xDF, 0xE1, 0xE1},
};

// Picks the row's byte for the page; a page outside the three cases gets 0, which reads as
// missing.
uint8_t ByteIn(CodePage page, const Letter& l) {
  switch (page) {
    case CodePage::Windows1250:
      return l.cp1250;
    case CodePage::Cp437:
      return l.cp437;
    case CodePage::Mazovia:
      return l.mazovia;
  }
  return 0;
}

// For each page and letter, FromUnicode must give the listed byte or 0. A missing letter encodes
// to a single "?". A present one must go from byte to code point, and from UTF-8 to one byte and
// back. "ą", for example, is "?" in Cp437 and 0x86 in Mazovia.
TEST(CodePage, PolishAndGermanLettersInEveryPage) {
  for (CodePage page : kPages) {
    for (const Letter& l : kLetters) {
      SCOPED_TRACE(testing::Message() << l.utf8 << " in page " << int(page));
      const uint8_t byte = ByteIn(page, l);
      EXPECT_EQ(FromUnicode(page, l.codePoint), byte);
      const std::string encoded = FromUtf8(page, l.utf8);
      if (byte == 0) {
        EXPECT_EQ(encoded, "?");
        continue;
      }
      EXPECT_EQ(ToUnicode(page, byte), l.codePoint);
      EXPECT_EQ(encoded, std::string(1, static_cast<char>(byte)));
      EXPECT_EQ(ToUtf8(page, encoded), l.utf8);
    }
  }
}

TEST(CodePage, WholeTextsRoundTrip) {
  const std::string polish = "Zażółć gęślą jaźń, ŻÓŁW!";
  const std::string german = "Größe, Übel, Ärger: süß.";
  // The Polish text goes only through the two pages that hold Polish letters; Cp437 has none of
  // them.
  for (CodePage page : {CodePage::Windows1250, CodePage::Mazovia}) {
    EXPECT_EQ(ToUtf8(page, FromUtf8(page, polish)), polish);
  }
  for (CodePage page : kPages) {
    const std::string bytes = FromUtf8(page, german);
    // The German text has 24 characters, and each one, umlaut or not, takes one byte in every
    // page.
    EXPECT_EQ(bytes.size(), 24u);  // one byte per character
    EXPECT_EQ(ToUtf8(page, bytes), german);
  }
  // The "d" between the mapped letters stays the ASCII byte 0x64 in both pages.
  EXPECT_EQ(FromUtf8(CodePage::Windows1250, "Łódź"), "\xA3\xF3\x64\x9F");
  EXPECT_EQ(FromUtf8(CodePage::Mazovia, "Łódź"), "\x9C\xA2\x64\xA6");
}

// ToUnicode answers 0xFFFD for a byte its page leaves undefined. Windows1250 has exactly five such
// bytes and the other two pages have none.
TEST(CodePage, EveryDefinedByteHasItsOwnCharacter) {
  // A slip in a table shows up as a byte whose character encodes back to another byte.
  for (CodePage page : kPages) {
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
      const uint32_t cp = ToUnicode(page, static_cast<uint8_t>(b));
      if (cp == 0xFFFD) {
        ++undefined;
        continue;
      }
      // Bytes below 0x80 map to themselves and bytes above land at or past 0xA0. FromUnicode must
      // return the same byte, so two bytes mapped to one code point would fail.
      if (b < 0x80) {
        EXPECT_EQ(cp, static_cast<uint32_t>(b));
      } else {
        EXPECT_GE(cp, 0xA0u) << "byte " << b << " page " << int(page);
      }
      EXPECT_EQ(FromUnicode(page, cp), b) << "page " << int(page);
    }
    EXPECT_EQ(undefined, page == CodePage::Windows1250 ? 5 : 0);
  }
  // A few signs outside the letters, one from each region of the tables.
  EXPECT_EQ(ToUnicode(CodePage::Windows1250, 0x80), 0x20ACu);
  EXPECT_EQ(ToUnicode(CodePage::Windows1250, 0xFF), 0x02D9u);
  EXPECT_EQ(ToUnicode(CodePage::Cp437, 0xB0), 0x2591u);
  EXPECT_EQ(ToUnicode(CodePage::Cp437, 0xFF), 0x00A0u);
  EXPECT_EQ(ToUnicode(CodePage::Mazovia, 0x9B), 0x00A2u);
  EXPECT_EQ(ToUnicode(CodePage::Mazovia, 0xCD), 0x2550u);
}

TEST(CodePage, MissingAndBrokenCharactersBecomeQuestionMarks) {
  // A whole well-formed character the page lacks becomes one "?", while each stray byte of a
  // broken sequence becomes its own. So "\xFF\x80" gives two, and a lead byte cut off at the end
  // gives one.
  EXPECT_EQ(FromUtf8(CodePage::Windows1250, "a\xE6\x97\xA5z"), "a?z");  // a CJK ideograph
  EXPECT_EQ(FromUtf8(CodePage::Cp437, "a\xFF\x80z"), "a??z");
  EXPECT_EQ(FromUtf8(CodePage::Mazovia, "ab\xC4"), "ab?");
  // A NUL in the middle passes through. The string is built with its length, since a literal would
  // stop at the NUL.
  EXPECT_EQ(FromUtf8(CodePage::Windows1250, std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(ToUtf8(CodePage::Windows1250, "x\x81y"), "x?y");
  // FromUnicode answers 0 both for the undefined marker and for a value past the Unicode range.
  EXPECT_EQ(FromUnicode(CodePage::Windows1250, 0xFFFD), 0);
  EXPECT_EQ(FromUnicode(CodePage::Cp437, 0x110000), 0);
}

// used is how many bytes the decoded character took.
struct Utf8Case {
  const char* what;
  std::string bytes;
  uint32_t codePoint;
  size_t used;  // 0: refused
};

// DecodeUtf8 reads only the first character, as "Ab" giving 'A' with 1 byte shows. A refusal
// answers 0 with 0 bytes used, and starting used at 99 proves it is written in every case.
TEST(CodePage, DecodeUtf8TakesOneWellFormedCharacter) {
  const Utf8Case cases[] = {
      {"ASCII", "Ab", 'A', 1},
      {"two bytes", "\xC4\x85z", 0x105, 2},
      {"lowest two-byte", "\xC2\x80", 0x80, 2},
      {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
      {"lowest three-byte", "\xE0\xA0\x80", 0x800, 3},
      {"highest below surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
      {"U+FFFF", "\xEF\xBF\xBF", 0xFFFF, 3},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
      {"highest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"empty", "", 0, 0},
      {"lone continuation", "\x80", 0, 0},
      {"cut two-byte", "\xC4", 0, 0},
      {"cut three-byte", "\xE2\x82", 0, 0},
      {"cut four-byte", "\xF0\x9F\x98", 0, 0},
      {"lead then ASCII", "\xC4\x41", 0, 0},
      {"overlong NUL", std::string("\xC0\x80", 2), 0, 0},
      {"overlong two-byte lead", "\xC1\xBF", 0, 0},
      {"overlong three-byte", "\xE0\x80\xAF", 0, 0},
      {"overlong four-byte", "\xF0\x80\x80\xAF", 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead F5", "\xF5\x80\x80\x80", 0, 0},
      {"byte FF", "\xFF", 0, 0},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t used = 99;
    EXPECT_EQ(DecodeUtf8(c.bytes, &used), c.codePoint);
    EXPECT_EQ(used, c.used);
  }
}

}  // namespace
}  // namespace host
