// PAK archives: the table of open archives, the table of open members, and reading members.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/pak_format.h"
#include "resources/file_layer.h"

constexpr int kPakArchives = 10, kPakMembers = 100;

struct PakArchive {
  uint8_t header[kPakHeaderSize] = {};  // in use exactly while it starts with the magic
  int descriptor = -1;
  int64_t cachedPosition = -1;  // where the descriptor stands, -1 when unknown
  char name[kNameCapacity] = {};
  IoErrorHandler handler = nullptr;
  std::vector<PakEntry> directory;
};

struct PakMember {
  PakEntry entry;         // a size of 0 marks a free slot
  uint32_t position = 0;  // within the member
  int archive = 0;
  uint8_t* cursor = nullptr;  // where the next read stores its bytes
};

extern PakArchive pakArchives[kPakArchives];
extern PakMember pakMembers[kPakMembers];

// handler: none takes the archive slot's current one.
int OpenPak(const char* name, IoErrorHandler handler = nullptr);
int ClosePak(int archive);
void CloseAllPaks();
// The crash filter's close: descriptors only, nothing freed; safe in a signal handler.
void CloseAllPaksAtCrash();
int OpenPakFile(int archive, const char* name);
int ClosePakFile(int member);
// dest: none keeps the cursor. A read is cut at the member's end; the next one gives -7.
int ReadPakFile(int member, void* dest, uint32_t count);
int32_t PakFileSize(int archive, const char* name);
// Reads at most max bytes (0: the whole member) into dest.
int LoadPakFile(int archive, const char* name, void* dest, uint32_t max);
int PakFileExists(int archive, const char* name);
// The whole member into `bytes`; false (and `bytes` empty) when it is missing, empty or unread.
bool LoadWholePakFile(int archive, const char* name, std::vector<uint8_t>& bytes);

// The two archives a session's global members come from: the resource archive, which wins where
// it has the member, then the global archive. The session opens them and keeps the handles here.
struct GlobalArchives {
  int resourcePak = -1, globalPak = -1;
};
extern GlobalArchives globalArchives;
// The archive a global member lies in: the resource archive when it has it, else the global one.
int GlobalArchiveOf(const char* name);
// A whole global member; empty when it is missing or unread.
std::vector<uint8_t> LoadGlobalBytes(const char* name);
