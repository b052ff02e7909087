// Reading scene files: required words and numbers, names, pictures, and the fatal stop.
#include "world/scene_reader.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/app_services.h"
#include "resources/pak_archive.h"
#include "script/tokenizer.h"
#include "world/scene.h"

// Optional; it sees the full message before the program exits.
SceneFailHandler sceneFailHandler = nullptr;

void SceneFail(const char* format, ...) {
  char message[600];
  va_list args;
  va_start(args, format);
  // The message is truncated to 599 characters.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (sceneFailHandler) sceneFailHandler(message);
  // FatalExit ends the line itself.
  size_t length = std::strlen(message);
  if (length > 0 && message[length - 1] == '\n') message[length - 1] = 0;
  FatalExit(message);
}

bool AtTextEnd() {
  return TextPos >= TextLen;
}

// An empty word means the end, including when ReadWord leaves the word empty.
bool NextWord(char* dest, size_t capacity) {
  dest[0] = 0;
  if (!AtTextEnd()) ReadWord(TextBuffer, dest, capacity);
  return dest[0] != 0;
}

void NeedWord(const char* file, char* dest, size_t capacity) {
  if (AtTextEnd()) SceneFail("Unexpected end of %s file\n", file);
  ReadWord(TextBuffer, dest, capacity);
}

int16_t NeedShort(const char* file) {
  if (AtTextEnd()) SceneFail("Unexpected end of %s file\n", file);
  int16_t value = 0;
  ReadShort(TextBuffer, &value);
  return value;
}

float NeedFloat(const char* file) {
  if (AtTextEnd()) SceneFail("Unexpected end of %s file\n", file);
  float value = 0;
  ReadFloat(TextBuffer, &value);
  return value;
}

int NeedCount(const char* file, int limit, const char* what) {
  int16_t count = NeedShort(file);
  // -1 reads as a bad number, limit + 1 as too many, and the limit itself is accepted.
  if (count < 0) SceneFail("Bad number of %s (%d) in %s file\n", what, count, file);
  if (count > limit) SceneFail("Too many %s in %s file\n", what, file);
  return count;
}

void CheckRoom(const char* file, int count, int limit, const char* what) {
  if (count >= limit) SceneFail("Too many %s in %s file\n", what, file);
}

int16_t DecimalOf(const char* word) {
  // The low 16 bits of strtol: "70000" gives 4464, and a word that is not a number gives 0.
  return static_cast<int16_t>(static_cast<uint16_t>(std::strtol(word, nullptr, 10)));
}

void UpperCase(char* text) {
  // Only ASCII letters change.
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 32);
}

void CopyName(char* dest, size_t capacity, const char* source) {
  std::snprintf(dest, capacity, "%s", source);
}

// "[ROOM]" gives "ROOM"; without a closing bracket the rest of the word is taken; the result is
// cut to capacity - 1.
void StripBrackets(char* dest, size_t capacity, const char* word) {
  if (word[0] != '[') {
    CopyName(dest, capacity, word);
    return;
  }
  const char* end = std::strchr(word + 1, ']');
  size_t length = end ? static_cast<size_t>(end - word - 1) : std::strlen(word + 1);
  if (length >= capacity) length = capacity - 1;
  std::memcpy(dest, word + 1, length);
  dest[length] = 0;
}

void CheckFlatName(const char* file, const char* name) {
  // An empty name is refused as well.
  if (std::strpbrk(name, "/\\:") || name[0] == 0) SceneFail("Bad name %s in %s file\n", name, file);
}

// The name check, the existence test and the load each stop the scene when they fail.
Picture16Ptr NeedPicture16(const char* file, const char* name) {
  CheckFlatName(file, name);
  if (PakFileExists(sceneArchive, name) <= 0) SceneFail("No picture %s in %s file\n", name, file);
  Picture16Ptr picture = LoadPicture16(sceneArchive, name);
  if (!picture) SceneFail("Bad picture %s in %s file\n", name, file);
  return picture;
}

PackedPicture8 NeedPackedPicture8(const char* file, const char* name) {
  CheckFlatName(file, name);
  if (PakFileExists(sceneArchive, name) <= 0) SceneFail("No picture %s in %s file\n", name, file);
  PackedPicture8 picture = LoadPackedPicture8(sceneArchive, name);
  if (!picture) SceneFail("Bad picture %s in %s file\n", name, file);
  return picture;
}
