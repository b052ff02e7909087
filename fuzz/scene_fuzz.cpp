// Fuzz target: a scene whose files come from the fuzzer's bytes, packed into an archive and
// loaded, so that every scene loader meets hostile text. The bytes are split at each "\n@@" into
// the scene description, its companions (the insertions last), the general moves "GLOBAL.ICS",
// and three members the texts may name: a 16-bit picture X.BM, an 8-bit picture X.PBM and a
// packed sound X.PSD. The same archive then serves as the global one while a move by the
// engine's name and one by a name the texts may use are read after the scene's steps. Over
// whatever walk area the load left, walks are then planned in both modes between points taken
// from the input's last 16 bytes; the search's budget keeps each plan short.
#include <cstdint>
#include <string>
#include <vector>

#include "draw/sprites.h"
#include "formats/pak_format.h"
#include "formats/text_scramble.h"
#include "fuzz_support.h"
#include "resources/pak_archive.h"
#include "script/action_commands.h"
#include "world/insertions.h"
#include "world/scene.h"
#include "world/walk_paths.h"

namespace {

constexpr const char* kMembers[] = {
    "SC001.CCG", "SC001.DCN", "SC001.FCC",  "SC001.PCS", "SC001.ACE", "SC001.ACI", "SC001.SSD",
    "SC001.FCM", "SC001.ICS", "GLOBAL.ICS", "X.BM",      "X.PBM",     "X.PSD"};
constexpr size_t kTexts = 10;

struct SceneStop {};

void Unwind(const char*) {
  throw SceneStop{};
}

std::vector<PakItem> Split(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<PakItem> items;
  size_t start = 0;
  for (size_t i = 0; i < std::size(kMembers) && start <= bytes.size(); ++i) {
    size_t end = bytes.find("\n@@", start);
    if (end == std::string::npos) end = bytes.size();
    std::vector<uint8_t> member(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                bytes.begin() + static_cast<std::ptrdiff_t>(end));
    if (i < kTexts) ScrambleBytes(member.data(), member.size());
    if (!member.empty()) items.push_back({kMembers[i], member});
    start = end + 3;
  }
  return items;
}

// Two walks between four points read from the end of the input (any 16-bit values).
void PlanWalks(const uint8_t* data, size_t size) {
  int16_t v[8] = {100, 300, 500, 400, -5, 470, 32767, -32768};
  if (size >= 16)
    for (int i = 0; i < 8; ++i)
      v[i] = static_cast<int16_t>(data[size - 16 + 2 * i] | data[size - 15 + 2 * i] << 8);
  for (int mode : {0, 1}) {
    PlanWalk(v[0], v[1], v[2], v[3], mode);
    PlanWalk(v[4], v[5], v[6], v[7], mode);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  sceneFailHandler = Unwind;
  static const std::string path = fuzz::ScratchPath(".pak");

  std::vector<uint8_t> archive;
  std::string error;
  if (!WritePak(Split(data, size), archive, error)) return 0;
  fuzz::SaveFresh(path, archive.data(), archive.size());
  sceneArchive = OpenPak(path.c_str(), fuzz::GiveUp);
  if (sceneArchive < 0) return 0;
  try {
    LoadScene("SC001.CCG");
  } catch (const SceneStop&) {
  }
  // The general moves read after whatever the scene's insertions left in the tables.
  static const std::string firstMove = AllHeroMoves().front().name;
  globalArchives.globalPak = sceneArchive;
  for (const char* move : {firstMove.c_str(), "WAVE"}) LoadGlobalInsertion(move);
  globalArchives.globalPak = -1;
  PlanWalks(data, size);
  ClearSprites();
  CloseAllPaks();
  sceneArchive = -1;
  return 0;
}
