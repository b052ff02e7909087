// Flat file names: what a name taken from a script, a scene file or a savegame may be before it
// becomes part of a path.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstring>

// A name of 1 to `most` characters without separators, drive colons, wildcards, quotes, angle
// brackets, bars, control bytes or a leading dot.
inline bool IsFlatFileName(const char* name, size_t most) {
  size_t length = std::strlen(name);
  if (length == 0 || length > most || name[0] == '.') return false;
  for (const char* p = name; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  return true;
}

// A scene file name: a flat name of 5 to `most` characters, no blank, ending in ".CCG" (any case).
inline bool IsFlatSceneName(const char* name, size_t most) {
  size_t length = std::strlen(name);
  if (length <= 4 || length > most || !IsFlatFileName(name, most)) return false;
  for (const char* p = name; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x21) return false;
  const char* extension = name + length - 4;
  return extension[0] == '.' && std::toupper(extension[1]) == 'C' &&
         std::toupper(extension[2]) == 'C' && std::toupper(extension[3]) == 'G';
}
