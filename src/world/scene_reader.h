// Reading scene files: the words and numbers an entry cannot do without, names, pictures, and
// the one way a scene load stops.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/picture_file.h"
#include "resources/file_layer.h"  // ReplaceExtension

// Formats the message (data texts only ever as arguments) and stops the scene load.
[[noreturn]] void SceneFail(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool AtTextEnd();
// The next word of a list; false (and an empty word) at the end of the text.
bool NextWord(char* dest, size_t capacity);
template <size_t N>
bool NextWord(char (&dest)[N]) {
  return NextWord(dest, N);
}
// The next word, number or float of the file, which must be there.
void NeedWord(const char* file, char* dest, size_t capacity);
template <size_t N>
void NeedWord(const char* file, char (&dest)[N]) {
  NeedWord(file, dest, N);
}
int16_t NeedShort(const char* file);
float NeedFloat(const char* file);
// A count read from the file: 0 .. limit, else the scene stops naming `what`.
int NeedCount(const char* file, int limit, const char* what);
// Stops the scene when a table of `limit` rows already holds `count` rows.
void CheckRoom(const char* file, int count, int limit, const char* what);

// The decimal value of a word, kept to its low 16 bits like ReadShort.
int16_t DecimalOf(const char* word);
void UpperCase(char* text);
void CopyName(char* dest, size_t capacity, const char* source);
template <size_t N>
void CopyName(char (&dest)[N], const char* source) {
  CopyName(dest, N, source);
}
// The text between the brackets of "[NAME]" (or the word itself when it has none).
void StripBrackets(char* dest, size_t capacity, const char* word);
template <size_t N>
void StripBrackets(char (&dest)[N], const char* word) {
  StripBrackets(dest, N, word);
}
// Member names from data files are flat: no path separators.
void CheckFlatName(const char* file, const char* name);

// Pictures a scene file names: the scene stops when one cannot be had.
Picture16Ptr NeedPicture16(const char* file, const char* name);
PackedPicture8 NeedPackedPicture8(const char* file, const char* name);
