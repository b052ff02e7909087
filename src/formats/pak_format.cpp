// Reading and writing PAK archives; the reader treats every archive as hostile input.
#include "formats/pak_format.h"

#include <cstring>
#include <new>
#include <set>

namespace {

// Assembled byte by byte, so the result ignores host byte order and alignment; bytes 10 00 00 00
// give 16.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The smallest directory entry: the fixed part and a one-byte name.
constexpr uint64_t kSmallestEntry = kPakEntryFixedSize + 1;

// The name length counts the terminating zero and must lie in 1..kPakNameField before the name is
// read into e.name. The data check adds in 64 bits, so an offset of 0xFFFFFFF0 with a size of 0x20
// cannot wrap to 0x10 and pass.
PakCheck ReadEntry(PakReadFn read, void* source, uint64_t fileLength, PakEntry& e) {
  uint8_t fixed[kPakEntryFixedSize];
  if (!read(source, fixed, sizeof fixed)) return PakCheck::ShortDirectory;
  e.offset = Le32(fixed);
  e.size = Le32(fixed + 4);
  e.nameLength = Le32(fixed + 8);
  if (e.nameLength < 1 || e.nameLength > kPakNameField) return PakCheck::BadNameLength;
  if (!read(source, e.name, e.nameLength)) return PakCheck::ShortDirectory;
  if (e.name[e.nameLength - 1] != 0) return PakCheck::NameUnterminated;
  if (static_cast<uint64_t>(e.offset) + e.size > fileLength) return PakCheck::DataOutside;
  return PakCheck::Ok;
}

// A cursor over a buffer, given to the directory reader as its source; a read longer than what is
// left fails without consuming anything.
struct Memory {
  const uint8_t* data;
  size_t left;
};

bool ReadMemory(void* source, void* dest, uint32_t count) {
  Memory& m = *static_cast<Memory*>(source);
  if (count > m.left) return false;
  std::memcpy(dest, m.data, count);
  m.data += count;
  m.left -= count;
  return true;
}

}  // namespace

const char* PakCheckText(PakCheck check) {
  switch (check) {
    case PakCheck::Ok:
      return "good";
    case PakCheck::ShortHeader:
      return "shorter than the 16-byte header";
    case PakCheck::BadMagic:
      return "not a PAK archive (wrong magic)";
    case PakCheck::CountTooLarge:
      return "the entry count does not fit the file";
    case PakCheck::ShortDirectory:
      return "the directory is cut short";
    case PakCheck::BadNameLength:
      return "a name length outside 1..260";
    case PakCheck::NameUnterminated:
      return "a name without its terminating zero";
    case PakCheck::DataOutside:
      return "member data outside the file";
    case PakCheck::NoMemory:
      return "no memory for the directory";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

PakCheck ReadPakDirectory(PakReadFn read, void* source, uint64_t fileLength, PakDirectory& dir) {
  // If an entry fails, the entries read before it stay in dir.entries.
  dir.entries.clear();
  if (!read(source, dir.header, kPakHeaderSize)) return PakCheck::ShortHeader;
  if (std::memcmp(dir.header, kPakMagic, sizeof kPakMagic) != 0) return PakCheck::BadMagic;
  dir.count = Le32(dir.header + 4);
  uint64_t room = fileLength > kPakHeaderSize ? fileLength - kPakHeaderSize : 0;
  // Every entry takes at least kSmallestEntry bytes after the header, so a count no file of this
  // length could hold is refused before anything is reserved.
  if (dir.count > room / kSmallestEntry) return PakCheck::CountTooLarge;
  // A count that does fit a large file can still be too much to reserve; that becomes NoMemory
  // instead of an exception.
  try {
    dir.entries.reserve(dir.count);
  } catch (const std::bad_alloc&) {
    return PakCheck::NoMemory;
  }
  // Entries are read back to back right after the header, and the first bad one ends the read.
  for (uint32_t i = 0; i < dir.count; ++i) {
    PakEntry e;
    PakCheck check = ReadEntry(read, source, fileLength, e);
    if (check != PakCheck::Ok) return check;
    dir.entries.push_back(e);
  }
  return PakCheck::Ok;
}

PakCheck ParsePakDirectory(const uint8_t* data, size_t size, PakDirectory& dir) {
  Memory m{data, size};
  // The buffer's size is both the read limit and the length that member data must lie within.
  return ReadPakDirectory(ReadMemory, &m, size, dir);
}

std::string PakNameProblem(const std::string& name) {
  if (name.empty()) return "an empty name";
  // The writer stores the name with a terminating zero, and that length must stay within
  // kPakNameField for the reader to accept it.
  if (name.size() >= kPakNameField) return "longer than 259 characters";
  if (name == "." || name == "..") return "not a flat file name";
  for (char c : name) {
    if (c >= 'a' && c <= 'z') return "not upper case";
    if (c == '/' || c == '\\') return "not a flat file name";
    if (static_cast<unsigned char>(c) < 0x20) return "a control character in the name";
  }
  // An empty result means the name is acceptable.
  return std::string();
}

// The first pass refuses the whole archive on any bad, repeated or empty member and sums the
// directory: each entry's fixed part, name and zero.
bool WritePak(const std::vector<PakItem>& items, std::vector<uint8_t>& out, std::string& error) {
  uint64_t directory = kPakHeaderSize;
  std::set<std::string> names;
  for (const PakItem& item : items) {
    std::string problem = PakNameProblem(item.name);
    if (!problem.empty()) {
      error = "member name '" + item.name + "': " + problem;
      return false;
    }
    if (!names.insert(item.name).second) {
      error = "member name '" + item.name + "' is used twice";
      return false;
    }
    if (item.data.empty()) {
      error = "member '" + item.name + "' is empty (a member holds at least one byte)";
      return false;
    }
    directory += kPakEntryFixedSize + item.name.size() + 1;
  }
  uint64_t total = directory;
  for (const PakItem& item : items) total += item.data.size();
  // Offsets and sizes are stored in 32 bits, so the whole archive must fit within them.
  if (total > UINT32_MAX) {
    error = "the archive would exceed 4 GiB";
    return false;
  }
  out.assign(static_cast<size_t>(total), 0);  // the reserved header bytes stay zero
  std::memcpy(out.data(), kPakMagic, sizeof kPakMagic);
  PutLe32(out.data() + 4, static_cast<uint32_t>(items.size()));
  size_t at = kPakHeaderSize;
  // Data follow the directory in item order: with members A of 3 bytes and BC of 5, A starts where
  // the directory ends and BC 3 bytes later.
  uint32_t offset = static_cast<uint32_t>(directory);
  for (const PakItem& item : items) {
    PutLe32(out.data() + at, offset);
    PutLe32(out.data() + at + 4, static_cast<uint32_t>(item.data.size()));
    PutLe32(out.data() + at + 8, static_cast<uint32_t>(item.name.size() + 1));
    // Only the characters are copied; the zero fill supplies each name's terminating zero.
    std::memcpy(out.data() + at + kPakEntryFixedSize, item.name.data(), item.name.size());
    at += kPakEntryFixedSize + item.name.size() + 1;
    offset += static_cast<uint32_t>(item.data.size());
  }
  for (const PakItem& item : items) {
    std::memcpy(out.data() + at, item.data.data(), item.data.size());
    at += item.data.size();
  }
  return true;
}
