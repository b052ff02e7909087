// The hero's drawing: standing lit, scaled and with his shadow, and a walking frame with its
// shadow, over a scene of the office's size with its two lights, against a memcpy of a 640x480
// picture (Memcpy/640x480) in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "platform/display.h"
#include "resources/pak_archive.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "world/scene.h"

namespace {

Picture16Ptr background;

// The demo game's outfit and masks, the hero's and his shadows' sprites, and a background.
bool SetUpHero() {
  static bool ready = false, ok = false;
  if (ready) return ok;
  ready = true;
  if (chdir(RV_DEMO_GAME_DIR) != 0) return false;
  std::strcpy(dataRoot, ".\\");
  LockDrawTarget();
  ClearSprites();
  compositor = Compositor{};
  AllocateWorkingBlock();
  globalArchives.resourcePak = OpenPak(GamePath(kResourcePak).c_str());
  globalArchives.globalPak = OpenPak(GamePath(kGlobalPak).c_str());
  if (globalArchives.globalPak < 0) return false;
  LoadVariables(globalArchives.globalPak);
  ResetHeroForSession();
  ResetHeroForScene();
  LoadHeroOutfit(false);
  shadowMasks.general = MaskFromPicture16(LoadGlobal16("CIEN1.BM").get());
  for (int i = 0; i < kWalkingShadowMasks; ++i)
    shadowMasks.walking[i] =
        LoadGlobalPacked(Numbered(kHeroShadowSets[i / 12], i % 12 + 1, 2, ".PBM"));
  SizeShadowLayers();
  ResetShadowLayers();
  background = NewPicture16(1016, 480);
  for (int i = 0; i < 1016 * 480; ++i)
    background->Pixels()[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  compositor.background = compositor.captureBackground = background.get();
  scene.view.lights[0] = {420, 262};
  scene.view.lights[1] = {195, 150};
  scene.view.lightCount = 2;
  scene.view.yTop = 36;
  scene.view.yBottom = 476;
  hero.sprite = CreateSprite(nullptr, 900, kKeepStep, 0, 0, 640, 480, 0);
  CreateShadowSprites(0, 0, 640, 480);
  baseBrightness = 0.6f;
  ok = heroOutfit.loaded;
  return ok;
}

void HeroStanding(benchmark::State& state) {
  if (!SetUpHero()) {
    state.SkipWithError("no demo game");
    return;
  }
  hero.x = 330;
  hero.y = 388;  // the perspective scale there is 0.8
  hero.noScaling = 0;
  for (auto _ : state) ShowStandingHero(kSkfr, true);
}
BENCHMARK(HeroStanding)->Name("HeroFrame/standing");

void HeroWalking(benchmark::State& state) {
  if (!SetUpHero()) {
    state.SkipWithError("no demo game");
    return;
  }
  hero.x = 330;
  hero.y = 388;
  hero.scale = 0.8f;
  hero.facing = kProf;
  hero.turnPlaying = 0;
  int frame = 0;
  for (auto _ : state) {
    hero.frame = static_cast<int16_t>(frame);
    frame = (frame + 1) % kHeroWalkFrames;
    DrawHeroFrame();
    DrawHeroShadow(hero.facing, hero.side, hero.x, hero.y, 0, -1, -1, 0);
  }
}
BENCHMARK(HeroWalking)->Name("HeroFrame/walking");

}  // namespace
