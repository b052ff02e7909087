// Fuzz target: hostile bytes as an archive, read by the format reader and opened by the engine,
// which then looks up and reads every member it lists.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/pak_format.h"
#include "platform/host/headless/headless_host.h"
#include "resources/pak_archive.h"

namespace {

bool GiveUp(int8_t, const char*) {
  return false;
}

const std::string& ArchivePath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("rv_pak_fuzz_" + std::to_string(getpid()) + ".pak"))
                                      .string();
  return path;
}

// Names may repeat: the member found is the first of that name, whatever size this entry has.
void ReadMember(int pak, const char* name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  PakFileExists(pak, lower.c_str());
  int32_t size = PakFileSize(pak, name);
  if (size < 0) return;
  std::vector<uint8_t> buffer(static_cast<size_t>(size) + 7);
  int member = OpenPakFile(pak, name);
  if (member >= 0) {
    ReadPakFile(member, buffer.data(), 0);
    for (int32_t i = 0; i <= size / 7 + 1; ++i)
      if (ReadPakFile(member, nullptr, 7) != 0) break;
    ClosePakFile(member);
    ReadPakFile(member, buffer.data(), 1);  // a closed member is a bad handle
  }
  LoadPakFile(pak, name, buffer.data(), static_cast<uint32_t>(size / 2));
  LoadPakFile(pak, name, buffer.data(), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    headless::TheBackend().Reset({});
    headless::TheBackend().Install("", "");
    pakErrorHandler = GiveUp;  // no box may wait for an answer
    return true;
  }();
  (void)ready;

  PakDirectory dir;
  ParsePakDirectory(data, size, dir);

  std::ofstream(ArchivePath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  int pak = OpenPak(ArchivePath().c_str(), GiveUp);
  if (pak >= 0) {
    std::vector<PakEntry> entries = pakArchives[pak].directory;
    for (const PakEntry& e : entries) ReadMember(pak, e.name);
    ClosePak(pak);
  }
  return 0;
}
