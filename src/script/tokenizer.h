// The text tokenizer: one shared buffer of text, one read position, whitespace-separated words,
// numbers and bracketed section headers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kTextBufferSize = 200000;

extern char TextBuffer[kTextBufferSize];
extern int32_t TextLen;  // bytes of the current text
extern int32_t TextPos;  // the read position, 0 .. TextLen

void DescrambleText(char* buffer, int32_t length);
// The next word into dest (capacity bytes with the terminating zero); an over-long word is cut
// and the rest of it skipped. At the end of the text dest keeps what it held.
void ReadWord(const char* buffer, char* dest, size_t capacity);
template <size_t N>
void ReadWord(const char* buffer, char (&dest)[N]) {
  ReadWord(buffer, dest, N);
}
void ReadShort(const char* buffer, int16_t* dest);
void ReadFloat(const char* buffer, float* dest);
// Searches the whole current text for the section header (compared ignoring case) and leaves
// TextPos behind it; false when missing or when it is the text's last word.
bool FindSection(const char* name);
// Whether a word opens a section (and so ends the list before it).
inline bool IsSectionWord(const char* word) { return word[0] == '['; }

enum class TextLoad { Missing, Loaded, TooLarge };
// The standard way to load a text: the member of an open archive into TextBuffer, unscrambled
// unless it is one of the plain texts. Missing or empty members leave TextLen 0; a member larger
// than the buffer is refused (TooLarge) and leaves TextLen 0.
TextLoad LoadText(int archive, const char* member, bool scrambled = true);
