// Fuzz target: hostile bytes as an archive, read by the format reader and opened by the engine,
// which then looks up and reads every member it lists.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/pak_format.h"
#include "fuzz_support.h"
#include "resources/pak_archive.h"

namespace {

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
  fuzz::StartHeadless();
  static const std::string archive = fuzz::ScratchPath(".pak");

  PakDirectory dir;
  ParsePakDirectory(data, size, dir);

  fuzz::SaveFresh(archive, data, size);
  int pak = OpenPak(archive.c_str(), fuzz::GiveUp);
  if (pak >= 0) {
    std::vector<PakEntry> entries = pakArchives[pak].directory;
    for (const PakEntry& e : entries) ReadMember(pak, e.name);
    ClosePak(pak);
  }
  return 0;
}
