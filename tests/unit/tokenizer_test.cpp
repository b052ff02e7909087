// The tokenizer: words, numbers, sections, scrambled texts and the standard load from an archive.
#include "script/tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/pak_format.h"
#include "formats/text_scramble.h"
#include "io_fixture.h"

namespace {

// The tokenizer functions read the global TextBuffer from TextPos up to TextLen, so each case
// copies its text there and rewinds. The buffer gets no terminator, and TextLen alone marks the
// end.
void SetText(const std::string& text) {
  std::memcpy(TextBuffer, text.data(), text.size());
  TextLen = static_cast<int32_t>(text.size());
  TextPos = 0;
}

TEST(Tokenizer, WordsAndTheEndOfTheText) {
  SetText("  first\tsecond\r\n\xA5\xB1z  \n");
  char word[16] = "unchanged";
  ReadWord(TextBuffer, word);
  EXPECT_STREQ(word, "first");
  ReadWord(TextBuffer, word);
  EXPECT_STREQ(word, "second");
  ReadWord(TextBuffer, word);
  EXPECT_STREQ(word, "\xA5\xB1z") << "national letters are word characters";
  EXPECT_EQ(TextPos, TextLen) << "trailing blanks are consumed with the last word";
  ReadWord(TextBuffer, word);
  // The fourth read finds TextPos already at TextLen and returns without writing, so the previous
  // word remains.
  EXPECT_STREQ(word, "\xA5\xB1z") << "at the end the destination is left alone";
  SetText("abcdefghijklmnop next");
  char small[5];
  // small holds five bytes, four characters and the terminator, so "abcdefghijklmnop" gives
  // "abcd".
  ReadWord(TextBuffer, small);
  EXPECT_STREQ(small, "abcd") << "an over-long word is cut";
  ReadWord(TextBuffer, small);
  EXPECT_STREQ(small, "next") << "and the rest of it skipped";
}

TEST(Tokenizer, Numbers) {
  struct Case {
    const char* word;
    int16_t value;
  };
  // "70000" wraps to 70000 − 65536 = 4464. For the twenty nines, the first 13 digits,
  // 9999999999999, leave 40959 modulo 65536, and as a signed 16-bit value that is −24577. "abc"
  // stores 0 rather than leaving 123.
  for (Case c : {Case{"12abc", 12}, Case{"abc", 0}, Case{"70000", 4464}, Case{"-5", -5},
                 Case{"+7", 7}, Case{"99999999999999999999", -24577}}) {
    SetText(c.word);
    int16_t v = 123;
    ReadShort(TextBuffer, &v);
    EXPECT_EQ(v, c.value) << c.word;  // a number word is read as at most 13 characters
  }
  SetText("0.75 2e1");
  float f = 0;
  ReadFloat(TextBuffer, &f);
  EXPECT_FLOAT_EQ(f, 0.75f);
  ReadFloat(TextBuffer, &f);
  EXPECT_FLOAT_EQ(f, 20.0f);
  // An empty text leaves both destinations as they were.
  SetText("");
  int16_t v = 9;
  ReadShort(TextBuffer, &v);
  f = 3;
  ReadFloat(TextBuffer, &f);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(f, 3.0f);
}

TEST(Tokenizer, Sections) {
  // Headers match regardless of case: "[ELEMENTY]" finds "[elementy]", and the next word read is
  // the one right behind that header.
  SetText("x [grafiki] a b\n[elementy] c [swiatlo]");
  EXPECT_TRUE(FindSection("[ELEMENTY]"));
  char word[16];
  ReadWord(TextBuffer, word);
  EXPECT_STREQ(word, "c");
  ReadWord(TextBuffer, word);
  EXPECT_TRUE(IsSectionWord(word)) << "a header ends the list before it";
  EXPECT_TRUE(FindSection("[grafiki]")) << "every search starts from the beginning";
  EXPECT_FALSE(FindSection("[swiatlo]")) << "the last word has nothing behind it";
  EXPECT_FALSE(FindSection("[perspektywa]"));
  SetText("");
  EXPECT_FALSE(FindSection("[grafiki]"));
}

TEST(Tokenizer, ScramblingRoundTrips) {
  std::string plain = "[grafiki] TLO.BM \xA5 0 255";
  std::string stored = plain;
  ScrambleBytes(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
  EXPECT_NE(stored, plain);
  DescrambleText(stored.data(), static_cast<int32_t>(stored.size()));
  EXPECT_EQ(stored, plain);
  // Every byte value survives a scramble followed by a descramble.
  for (int b = 0; b < 256; ++b)
    ASSERT_EQ(DescrambleByte(ScrambleByte(static_cast<uint8_t>(b))), b);
}

class TextLoadTest : public IoTest {};

TEST_F(TextLoadTest, MembersLoadScrambledPlainMissingOrTooLarge) {
  std::string text = "[grafiki] tlo.bm";
  std::vector<uint8_t> scrambled(text.begin(), text.end());
  ScrambleBytes(scrambled.data(), scrambled.size());
  std::vector<PakItem> items = {{"SC001.CCG", scrambled},
                                {"ELEM.LST", std::vector<uint8_t>(text.begin(), text.end())},
                                {"HUGE.MCC", std::vector<uint8_t>(kTextBufferSize + 1, 'a')}};
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(WritePak(items, bytes, error)) << error;
  int pak = OpenPak(Write("SCENE.PAK", bytes).c_str());
  ASSERT_GE(pak, 0);
  // Member lookup ignores case, so "sc001.ccg" finds SC001.CCG. Scrambled members are descrambled
  // by default, and passing false reads ELEM.LST as stored.
  EXPECT_EQ(LoadText(pak, "sc001.ccg"), TextLoad::Loaded);
  EXPECT_EQ(std::string(TextBuffer, TextLen), text);
  EXPECT_EQ(LoadText(pak, "ELEM.LST", false), TextLoad::Loaded);
  EXPECT_EQ(std::string(TextBuffer, TextLen), text);
  // Both a missing member and one a byte over kTextBufferSize leave TextLen at 0.
  EXPECT_EQ(LoadText(pak, "SC001.DCN"), TextLoad::Missing);
  EXPECT_EQ(TextLen, 0);
  EXPECT_EQ(LoadText(pak, "HUGE.MCC"), TextLoad::TooLarge);
  EXPECT_EQ(TextLen, 0);
}

}  // namespace
