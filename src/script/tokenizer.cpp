// The text tokenizer.
#include "script/tokenizer.h"

#include <cstdlib>
#include <cstring>

#include "formats/text_scramble.h"
#include "resources/pak_archive.h"

// The one text all reading works on; LoadText fills it and TextLen bounds the part in use.
char TextBuffer[kTextBufferSize];
int32_t TextLen = 0;
int32_t TextPos = 0;

namespace {

// Every byte up to 32 separates words, and that includes control bytes and zero. The unsigned cast
// keeps bytes of 128 and above inside words.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

void SkipSpace(const char* buffer) {
  while (TextPos < TextLen && IsSpace(buffer[TextPos])) ++TextPos;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Upper(*a) != Upper(*b)) return false;
  // True only when both strings end together, so a word that is a prefix of the other does not
  // match.
  return *a == *b;
}

}  // namespace

void DescrambleText(char* buffer, int32_t length) {
  if (length > 0) DescrambleBytes(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(length));
}

void ReadWord(const char* buffer, char* dest, size_t capacity) {
  SkipSpace(buffer);
  if (TextPos >= TextLen || capacity == 0) return;
  size_t n = 0;
  while (TextPos < TextLen && !IsSpace(buffer[TextPos])) {
    // Room for the terminator is kept. With capacity 4 and the word ABCDEF, dest gets ABC and
    // TextPos still moves past F.
    if (n + 1 < capacity) dest[n++] = buffer[TextPos];
    ++TextPos;
  }
  dest[n] = 0;
  // Skipping the trailing space lets callers test TextPos < TextLen to know whether another word
  // follows.
  SkipSpace(buffer);
}

void ReadShort(const char* buffer, int16_t* dest) {
  char word[14];
  if (TextPos >= TextLen) return;
  SkipSpace(buffer);
  if (TextPos >= TextLen) return;
  // The value is cut to 16 bits through uint16_t, so 40000 reads as -25536; a word that is no
  // number gives 0.
  ReadWord(buffer, word);
  *dest = static_cast<int16_t>(static_cast<uint16_t>(std::strtol(word, nullptr, 10)));
}

void ReadFloat(const char* buffer, float* dest) {
  char word[18];
  SkipSpace(buffer);
  if (TextPos >= TextLen) return;
  ReadWord(buffer, word);
  *dest = std::strtof(word, nullptr);
}

bool FindSection(const char* name) {
  char word[80];
  // Each search starts from the text's beginning, so sections may be looked up in any order.
  TextPos = 0;
  while (TextPos < TextLen) {
    word[0] = 0;
    ReadWord(TextBuffer, word);
    if (SameIgnoringCase(word, name)) break;
  }
  return TextPos < TextLen;
}

TextLoad LoadText(int archive, const char* member, bool scrambled) {
  TextLen = 0;
  TextPos = 0;
  if (PakFileExists(archive, member) <= 0) return TextLoad::Missing;
  int32_t size = PakFileSize(archive, member);
  if (size > kTextBufferSize) return TextLoad::TooLarge;
  if (size <= 0) return TextLoad::Missing;
  if (LoadPakFile(archive, member, TextBuffer, static_cast<uint32_t>(size)) < 0)
    return TextLoad::Missing;
  TextLen = size;
  if (scrambled) DescrambleText(TextBuffer, TextLen);
  return TextLen > 0 ? TextLoad::Loaded : TextLoad::Missing;
}
