// Fuzz target: the hero's outfit loaded from an archive in which some anchor files and frame
// pictures come from the fuzzer's bytes, then every frame drawn. The bytes are split at each
// "\n@@" into FRON.SFB, FRON1.PBM, OBPL_1.SFB, OBPL05.PBM, ROTP.SFB and ROTP01.PBM; the other
// anchor files are sound and the other frames are missing (which draws nothing). A load that
// stops the game ("Bad anchors", "Bad frame") ends the run through the exit hook.
#include <cstdint>
#include <string>
#include <vector>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_sets.h"
#include "draw/sprites.h"
#include "draw/working_block.h"
#include "formats/game_files.h"
#include "formats/pak_format.h"
#include "fuzz_support.h"
#include "resources/pak_archive.h"
#include "session/game_init.h"

namespace {

constexpr const char* kFuzzed[] = {"FRON.SFB",   "FRON1.PBM", "OBPL_1.SFB",
                                   "OBPL05.PBM", "ROTP.SFB",  "ROTP01.PBM"};

struct Stopped {};

std::vector<uint8_t> SoundAnchors(int count) {
  std::vector<uint8_t> out;
  for (int i = 0; i < count; ++i)
    for (int v : {48, 52, 266}) {
      out.push_back(static_cast<uint8_t>(v & 255));
      out.push_back(static_cast<uint8_t>(v >> 8));
    }
  return out;
}

// Every anchor file of the coat, sound unless the fuzzer gives it, and the fuzzed frames.
std::vector<PakItem> Members(const uint8_t* data, size_t size) {
  std::vector<PakItem> items;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (const char* name : kFuzzed) {
    if (start > bytes.size()) break;
    size_t end = bytes.find("\n@@", start);
    if (end == std::string::npos) end = bytes.size();
    std::vector<uint8_t> member(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                bytes.begin() + static_cast<std::ptrdiff_t>(end));
    if (!member.empty()) items.push_back({name, member});
    start = end + 3;
  }
  auto given = [&](const std::string& name) {
    for (const PakItem& item : items)
      if (item.name == name) return true;
    return false;
  };
  auto sound = [&](const std::string& name, int count) {
    if (!given(name)) items.push_back({name, SoundAnchors(count)});
  };
  for (const char* cls : kHeroClasses) sound(std::string(cls) + ".SFB", kHeroFrames);
  for (const char* turn : kHeroTurns) sound(std::string(turn) + ".SFB", kHeroTurnFrames);
  for (int g = 0; g < kHeroSwingGroups; ++g)
    sound(Numbered("OBPL_", g, 1, ".SFB"), kHeroSwingFrames);
  sound("ROTP.SFB", kHeroRotationFrames);
  return items;
}

void DrawEverything() {
  for (float scale : {1.0f, 0.37f, 1.6f})
    for (int16_t side : {1, -1}) {
      hero.scale = scale;
      hero.side = side;
      hero.turnPlaying = 0;
      hero.facing = 0;
      hero.frame = 0;
      DrawHeroFrame();
      hero.turnPlaying = 1;
      for (int16_t r : {0, 13})  // OBPL05 is walking turn 0's first picture, ROTP01 turn 13's last
        for (int16_t i = 0; i < 4; ++i) {
          hero.currentTurn = {r, i, side};
          DrawHeroFrame();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  static const bool ready = [] {
    AllocateWorkingBlock();
    headless::TheBackend().onExit = [](int) -> int { throw Stopped{}; };
    return true;
  }();
  (void)ready;
  static const std::string path = fuzz::ScratchPath(".pak");

  std::vector<uint8_t> archive;
  std::string error;
  if (!WritePak(Members(data, size), archive, error)) return 0;
  fuzz::SaveFresh(path, archive.data(), archive.size());
  globalArchives.globalPak = OpenPak(path.c_str(), fuzz::GiveUp);
  if (globalArchives.globalPak >= 0) {
    ClearSprites();
    hero = HeroState{};
    hero.x = 300;
    hero.y = 400;
    hero.sprite = CreateSprite(nullptr, 900, kKeepStep, 0, 0, 1016, 480, 0);
    try {
      LoadHeroOutfit(false);
      DrawEverything();
    } catch (const Stopped&) {
    }
  }
  heroOutfit = HeroOutfit{};
  ClearSprites();
  CloseAllPaks();
  globalArchives.globalPak = -1;
  return 0;
}
