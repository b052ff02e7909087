// The hero's drawing in the demo's office: standing lit, scaled, sorted against the furniture
// and with his shadow on the rug, and a walking frame with its shadow, against a memcpy of a
// 640x480 picture (Memcpy/640x480) in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "hero_fixture.h"
#include "platform/display.h"
#include "resources/pak_archive.h"
#include "script/macro_compiler.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "world/scene.h"

namespace {

// The demo game's outfit and masks, the office, and the hero's and his shadows' sprites.
bool SetUpHero() {
  static bool ready = false, ok = false;
  if (ready) return ok;
  ready = true;
  LockDrawTarget();
  ClearSprites();
  compositor = Compositor{};
  AllocateWorkingBlock();
  if (!LoadDemoOffice()) return false;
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
