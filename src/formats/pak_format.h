// PAK archives on disk: a 16-byte header, a directory of named entries, the members' bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kPakHeaderSize = 16;
constexpr uint32_t kPakEntryFixedSize = 12;  // offset, size, name length
constexpr uint32_t kPakNameField = 260;      // the longest name field, terminating zero included
constexpr uint8_t kPakMagic[4] = {'P', 'A', 'K', 0};

// One directory entry, in the fixed record the engine keeps.
struct PakEntry {
  uint32_t offset = 0;      // from the start of the archive file
  uint32_t size = 0;        // 0 never names a member
  uint32_t nameLength = 0;  // terminating zero included
  char name[kPakNameField] = {};
};

struct PakDirectory {
  uint8_t header[kPakHeaderSize] = {};
  uint32_t count = 0;
  std::vector<PakEntry> entries;  // after a refusal: the entries before the bad one
};

// What the reader found wrong; anything but Ok refuses the whole archive.
enum class PakCheck {
  Ok,
  ShortHeader,
  BadMagic,
  CountTooLarge,
  ShortDirectory,
  BadNameLength,
  NameUnterminated,
  DataOutside,
  NoMemory,
};
const char* PakCheckText(PakCheck check);

// Reads exactly count bytes, in file order, from the source; false on a short read.
using PakReadFn = bool (*)(void* source, void* dest, uint32_t count);

// Reads the header and the directory and checks them against the archive file's length: the
// magic, an entry count that fits the file, name lengths of 1..260 with the terminating zero in
// the last byte, and member data inside the file.
PakCheck ReadPakDirectory(PakReadFn read, void* source, uint64_t fileLength, PakDirectory& dir);
PakCheck ParsePakDirectory(const uint8_t* data, size_t size, PakDirectory& dir);

// ---------------------------------------------------------------------------------------------
// Writing

struct PakItem {
  std::string name;
  std::vector<uint8_t> data;
};

// Empty when the name can be a member's name (upper case, 1..259 characters, a flat file
// name), else why not.
std::string PakNameProblem(const std::string& name);
// The whole archive: header, directory in the items' order, then the data in the same order.
// False with a reason when a name is bad or repeated, a member is empty or the archive would
// not fit 32-bit offsets.
bool WritePak(const std::vector<PakItem>& items, std::vector<uint8_t>& out, std::string& error);
