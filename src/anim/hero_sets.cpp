// Loading the hero's animation sets.
#include "anim/hero_sets.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/game_files.h"
#include "platform/app_services.h"
#include "resources/pak_archive.h"
#include "script/variables.h"

HeroOutfit heroOutfit;

namespace {

[[noreturn]] void BadSet(const char* what, const char* name) {
  char text[80];
  std::snprintf(text, sizeof text, "Bad %s %s", what, name);
  FatalExit(text);
}

// The anchor file: one triple of signed 16-bit values per frame. A file shorter than its frames
// need stops the game: the frames could not be placed.
void LoadAnchors(const std::string& name, HeroFrameSet& set) {
  std::vector<uint8_t> bytes = LoadGlobalBytes(name.c_str());
  if (bytes.size() < static_cast<size_t>(set.count) * 6) BadSet("anchors", name.c_str());
  for (int i = 0; i < set.count; ++i) {
    int16_t triple[3];
    std::memcpy(triple, bytes.data() + 6 * i, sizeof triple);
    set.anchors[i] = {triple[0], triple[1], triple[2]};
  }
}

void LoadSet(HeroFrameSet& set, const char* anchorName, int count, auto frameName) {
  set = HeroFrameSet{};
  set.count = count;
  for (int i = 0; i < count; ++i) set.frames[i] = LoadGlobalPacked(frameName(i));
  LoadAnchors(std::string(anchorName) + ".SFB", set);
}

void LoadStanding(const char* const names[], const int anchors[][2]) {
  for (int c = 0; c < kHeroClassCount; ++c) {
    std::string name = std::string(names[c]) + ".PBM";
    PackedPicture8& picture = heroOutfit.standing[c];
    picture = LoadGlobalPacked(name);
    if (picture && picture.size > kStandingPictureLimit) BadSet("standing picture", name.c_str());
    int width = picture ? picture.Width() : 0;
    heroOutfit.standingAnchors[c] = {static_cast<int16_t>(anchors[c][0]),
                                     static_cast<int16_t>(width - anchors[c][0]),
                                     static_cast<int16_t>(anchors[c][1])};
  }
}

}  // namespace

void LoadHeroOutfit(bool second) {
  heroOutfit = HeroOutfit{};
  heroOutfit.second = second ? 1 : 0;
  const char* const* classes = second ? kHeroClassesW : kHeroClasses;
  for (int c = 0; c < kHeroClassCount; ++c)
    LoadSet(heroOutfit.classes[c], classes[c], kHeroWalkFrames,
            [&](int i) { return Numbered(classes[c], i + 1, 1, ".PBM"); });
  if (!second) {
    for (int t = 0; t < kHeroTurnSets; ++t)
      LoadSet(heroOutfit.turns[t], kHeroTurns[t], kHeroTurnSetFrames,
              [&](int i) { return Numbered(kHeroTurns[t], i + 1, 1, ".PBM"); });
    for (int g = 0; g < kHeroSwingSets; ++g)
      LoadSet(heroOutfit.swings[g], Numbered("OBPL_", g, 1, "").c_str(), kHeroSwingSetFrames,
              [&](int i) { return Numbered("OBPL", kHeroSwingSetFrames * g + i + 1, 2, ".PBM"); });
  }
  const char* rotation = second ? "ROTW" : "ROTP";
  LoadSet(heroOutfit.rotation, rotation, kHeroRotationPictures,
          [&](int i) { return Numbered(rotation, i + 1, 2, ".PBM"); });
  if (second)
    LoadStanding(kHeroStandingW, kHeroStandingAnchorsW);
  else
    LoadStanding(kHeroStanding, kHeroStandingAnchors);
  heroOutfit.loaded = 1;
  SetVariableByName("ROOKISWOJ", second ? 1 : 0);
}
