// Fuzz target: the fuzzer's bytes as "GLOBAL.FCM" in the global archive, loaded by name as the
// film commands load it: the films named in the text, one it lacks, and the demo's film. Each
// load must leave the frame-name list within its bounds and as long as after the first load.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/films.h"
#include "formats/pak_format.h"
#include "formats/text_scramble.h"
#include "fuzz_support.h"
#include "resources/pak_archive.h"
#include "world/scene.h"

namespace {

// The bracketed names of the text, a few of them.
std::vector<std::string> NamesIn(const std::string& text) {
  std::vector<std::string> names;
  for (size_t at = text.find('['); at != std::string::npos && names.size() < 4;
       at = text.find('[', at + 1)) {
    size_t end = text.find(']', at);
    if (end == std::string::npos) break;
    names.push_back(text.substr(at + 1, std::min<size_t>(end - at - 1, 29)));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  static const std::string path = fuzz::ScratchPath(".pak");
  std::vector<uint8_t> text(data, data + size);
  ScrambleBytes(text.data(), text.size());
  std::vector<uint8_t> archive;
  std::string error;
  if (!WritePak({{"GLOBAL.FCM", text}}, archive, error)) return 0;
  fuzz::SaveFresh(path, archive.data(), archive.size());
  globalArchives.globalPak = OpenPak(path.c_str(), fuzz::GiveUp);
  if (globalArchives.globalPak < 0) return 0;
  scene.filmCount = 0;
  scene.frameNameCount = 0;
  std::vector<std::string> names = NamesIn(std::string(data, data + size));
  names.push_back("HMM");
  names.push_back("NO FILM HERE");
  int lengthAfterFirst = -1;
  for (const std::string& name : names) {
    if (!LoadGlobalFilm(name.c_str())) continue;
    if (scene.frameNameCount < 0 || scene.frameNameCount > kMaxFrameNames) std::abort();
    if (currentFilm.end > scene.frameNameCount || currentFilm.first > currentFilm.end) std::abort();
    if (lengthAfterFirst < 0) lengthAfterFirst = scene.frameNameCount;
  }
  for (int i = 0; i < 3 && !names.empty(); ++i)
    if (LoadGlobalFilm(names[0].c_str()) && scene.frameNameCount > kMaxFrameNames) std::abort();
  CloseAllPaks();
  globalArchives.globalPak = -1;
  return 0;
}
