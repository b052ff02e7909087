#include "hero_fixture.h"

#include <unistd.h>

#include <cstring>

#include "anim/hero.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "resources/pak_archive.h"
#include "script/variables.h"

bool LoadDemoHero() {
  if (chdir(RV_DEMO_GAME_DIR) != 0) return false;
  std::strcpy(dataRoot, ".\\");
  globalArchives.resourcePak = OpenPak(GamePath(kResourcePak).c_str());
  globalArchives.globalPak = OpenPak(GamePath(kGlobalPak).c_str());
  if (globalArchives.globalPak < 0) return false;
  LoadVariables(globalArchives.globalPak);
  hero = HeroState{};
  ResetHeroForSession();
  ResetHeroForScene();
  LoadHeroOutfit(false);
  LoadGeneralShadowMask();
  LoadWalkingShadowMasks();
  SizeShadowLayers();
  ResetShadowLayers();
  return heroOutfit.loaded != 0;
}
