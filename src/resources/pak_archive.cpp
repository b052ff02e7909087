// PAK archives: opening and checking archives, member lookup and cached-position reads.
#include "resources/pak_archive.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/host/common/host_file.h"
#include "platform/host/common/paths.h"

// An archive slot is in use exactly while its header equals kPakMagic.
PakArchive pakArchives[kPakArchives];
// A member slot is in use while its entry size is nonzero; ClosePakFile frees it by zeroing that
// size.
PakMember pakMembers[kPakMembers];

namespace {

bool InUse(const PakArchive& a) {
  return std::memcmp(a.header, kPakMagic, sizeof kPakMagic) == 0;
}

bool ArchiveOpen(int archive) {
  return archive >= 0 && archive < kPakArchives && InUse(pakArchives[archive]);
}

int BadHandle(const char* function) {
  pakErrorHandler(kHandleError, function);
  return kHandleError;
}

// Requests are compared in upper case; the caller's text stays as it was.
std::string UpperCase(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The first entry of that name; an entry of size 0 names no member.
const PakEntry* FindEntry(const PakArchive& a, const std::string& upper) {
  // The directory is searched in order, and the first entry with a matching name and a nonzero
  // size wins.
  for (const PakEntry& e : a.directory)
    if (e.size != 0 && upper == e.name) return &e;
  return nullptr;
}

bool ReadDescriptor(void* source, void* dest, uint32_t count) {
  // Adapts a descriptor to the reader callback ReadPakDirectory expects: source points to the int
  // descriptor, and a short read counts as failure.
  return host::DescRead(*static_cast<int*>(source), dest, count) == count;
}

enum class Opened { Yes, NoFile, Refused };

// Opens the file and reads its directory; anything but Yes leaves nothing open.
Opened ReadArchive(const char* name, PakArchive& a) {
  int fd = host::DescOpen(host::ResolvePath(name ? name : ""));
  if (fd < 0) return Opened::NoFile;
  int64_t length = host::DescLength(fd);
  PakDirectory dir;
  // A negative length from the host is passed on as 0.
  if (ReadPakDirectory(ReadDescriptor, &fd, length < 0 ? 0 : static_cast<uint64_t>(length), dir) !=
      PakCheck::Ok) {
    host::DescClose(fd);
    return Opened::Refused;
  }
  // The slot is filled only after the directory passed its check, and the header is copied last,
  // because that copy is what marks the slot as in use.
  a.directory = std::move(dir.entries);
  a.descriptor = fd;
  // -1 means the descriptor's position is unknown, so the first member read always seeks.
  a.cachedPosition = -1;
  std::snprintf(a.name, sizeof a.name, "%s", name);
  std::memcpy(a.header, dir.header, sizeof a.header);
  return Opened::Yes;
}

}  // namespace

int OpenPak(const char* name, IoErrorHandler handler) {
  int slot = -1;
  for (;;) {
    for (int i = 0; i < kPakArchives && slot < 0; ++i)
      if (!InUse(pakArchives[i])) slot = i;
    if (slot >= 0) break;
    // While no slot is free, only the global archive handler can be asked, since no archive
    // handler exists yet.
    if (!pakErrorHandler(kPakOpenError, name)) return kPakOpenError;
  }
  PakArchive& a = pakArchives[slot];
  for (;;) {
    // A null handler falls back to the global one; it is set before each attempt so that the
    // failure report below goes to it.
    a.handler = handler ? handler : pakErrorHandler;
    Opened opened = ReadArchive(name, a);
    if (opened == Opened::Yes) return slot;
    if (!a.handler(kPakOpenError, name)) {
      // A missing file gives kPakOpenError, and a file whose directory was refused gives
      // kReadError.
      return opened == Opened::NoFile ? kPakOpenError : kReadError;
    }
  }
}

int ClosePak(int archive) {
  if (archive < 0 || archive >= kPakArchives) return BadHandle("ClosePak");
  PakArchive& a = pakArchives[archive];
  // An in-range slot that is not open returns the error without reporting it.
  if (!InUse(a)) return kHandleError;
  for (int m = 0; m < kPakMembers; ++m)
    if (pakMembers[m].entry.size != 0 && pakMembers[m].archive == archive) ClosePakFile(m);
  a.directory.clear();
  a.directory.shrink_to_fit();
  // The header is cleared before the close, so the slot counts as free even when the close then
  // fails.
  std::memset(a.header, 0, sizeof a.header);
  while (!host::DescClose(a.descriptor)) {
    if (!a.handler(kCloseError, a.name)) return kCloseError;
  }
  a.descriptor = -1;
  return 0;
}

void CloseAllPaks() {
  for (PakArchive& a : pakArchives) {
    if (InUse(a)) host::DescClose(a.descriptor);
    a = PakArchive();
  }
  for (PakMember& m : pakMembers) m = PakMember();
}

void CloseAllPaksAtCrash() {
  for (PakArchive& a : pakArchives) {
    if (!InUse(a)) continue;
    host::DescClose(a.descriptor);
    a.descriptor = -1;
    // Only the first header byte is cleared, and the directory is left allocated, so nothing is
    // freed here.
    a.header[0] = 0;
  }
}

int OpenPakFile(int archive, const char* name) {
  if (!ArchiveOpen(archive)) return BadHandle("OpenPakFile");
  PakArchive& a = pakArchives[archive];
  int slot = -1;
  for (int m = 0; m < kPakMembers && slot < 0; ++m)
    if (pakMembers[m].entry.size == 0) slot = m;
  if (slot < 0) {
    // A full member table is reported to the archive's handler, but its answer is ignored.
    a.handler(kHandleError, "OpenPakFile");
    return kHandleError;
  }
  std::string upper = UpperCase(name);
  for (;;) {
    PakMember& member = pakMembers[slot];
    // The slot is reset on each attempt, so a new member starts from the default-constructed
    // position and cursor.
    member = PakMember();
    member.archive = archive;
    if (const PakEntry* e = FindEntry(a, upper)) {
      member.entry = *e;
      return slot;
    }
    // The report names the upper-cased request, not the caller's spelling.
    if (!a.handler(kOpenError, upper.c_str())) return kOpenError;
  }
}

int ClosePakFile(int member) {
  if (member < 0 || member >= kPakMembers) return BadHandle("ClosePakFile");
  pakMembers[member].entry.size = 0;
  return 0;
}

int ReadPakFile(int member, void* dest, uint32_t count) {
  if (member < 0 || member >= kPakMembers || pakMembers[member].entry.size == 0 ||
      !ArchiveOpen(pakMembers[member].archive))
    return BadHandle("ReadPakFile");
  PakMember& m = pakMembers[member];
  PakArchive& a = pakArchives[m.archive];
  for (;;) {
    // A non-null dest restarts the cursor there; a null dest continues where the previous read
    // stopped, which is how LoadPakFile feeds its pieces.
    if (dest) m.cursor = static_cast<uint8_t*>(dest);
    // The end is checked before the count, so even a zero-byte read at the end reports end of
    // data.
    if (m.position >= m.entry.size) {
      a.handler(kEndOfData, m.entry.name);
      return kEndOfData;
    }
    if (count == 0) return 0;
    if (!m.cursor) return BadHandle("ReadPakFile");  // nowhere to put the bytes
    // The read is clamped to what remains of the member; for example size 100, position 90 and
    // count 50 read 10 bytes.
    uint32_t n = count < m.entry.size - m.position ? count : m.entry.size - m.position;
    int64_t at = static_cast<int64_t>(m.entry.offset) + m.position;
    // The seek is skipped when the descriptor already stands at the member's next byte, so
    // sequential reads of one member do not seek, while alternating members of the same archive
    // do.
    if (at != a.cachedPosition && !host::DescSeek(a.descriptor, at)) {
      // After a failed seek or read the descriptor's position is unknown, so the cache is dropped.
      a.cachedPosition = -1;
      if (a.handler(kSeekError, m.entry.name)) continue;
      return kSeekError;
    }
    a.cachedPosition = at;
    if (host::DescRead(a.descriptor, m.cursor, n) != n) {
      a.cachedPosition = -1;
      if (a.handler(kReadError, m.entry.name)) continue;
      return kReadError;
    }
    a.cachedPosition += n;
    m.position += n;
    m.cursor += n;
    return 0;
  }
}

int32_t PakFileSize(int archive, const char* name) {
  int member = OpenPakFile(archive, name);
  // Every failure to find the member collapses into kPakOpenError.
  if (member < 0) return kPakOpenError;
  uint32_t size = pakMembers[member].entry.size;
  ClosePakFile(member);
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

int LoadPakFile(int archive, const char* name, void* dest, uint32_t max) {
  int member = OpenPakFile(archive, name);
  if (member < 0) return kPakOpenError;
  // A zero-byte read only points the member's cursor at dest.
  ReadPakFile(member, dest, 0);
  uint32_t size = pakMembers[member].entry.size;
  uint32_t amount = (max != 0 && max <= size) ? max : size;
  for (uint32_t done = 0; done < amount;) {
    uint32_t piece = amount - done < kPiece ? amount - done : kPiece;
    if (ReadPakFile(member, nullptr, piece) != 0) {
      ClosePakFile(member);
      return kReadError;
    }
    done += piece;
  }
  ClosePakFile(member);
  // Success returns 0, not the number of bytes read.
  return 0;
}

bool LoadWholePakFile(int archive, const char* name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  int32_t size = PakFileSize(archive, name);
  // An archive or lookup failure returns false with an empty vector.
  if (size <= 0) return false;
  bytes.resize(static_cast<size_t>(size));
  if (LoadPakFile(archive, name, bytes.data(), static_cast<uint32_t>(size)) < 0) {
    bytes.clear();
    return false;
  }
  return true;
}

int PakFileExists(int archive, const char* name) {
  // A bad archive is reported under the name OpenPakFile.
  if (!ArchiveOpen(archive)) return BadHandle("OpenPakFile");
  return FindEntry(pakArchives[archive], UpperCase(name)) ? 1 : 0;
}

GlobalArchives globalArchives;

int GlobalArchiveOf(const char* name) {
  // With no resource archive (a negative index), every name goes to the global archive.
  if (globalArchives.resourcePak < 0) return globalArchives.globalPak;
  // The resource archive takes precedence for any name it holds; all other names go to the global
  // archive.
  return PakFileExists(globalArchives.resourcePak, name) > 0 ? globalArchives.resourcePak
                                                             : globalArchives.globalPak;
}

std::vector<uint8_t> LoadGlobalBytes(const char* name) {
  std::vector<uint8_t> bytes;
  // The result is ignored because a failed load already leaves the vector empty.
  LoadWholePakFile(GlobalArchiveOf(name), name, bytes);
  return bytes;
}
