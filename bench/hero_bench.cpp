// The hero's drawing in the demo's office: standing lit, scaled, sorted against the furniture
// and with his shadow on the rug, and a walking frame with its shadow, against a memcpy of a
// 640x480 picture (Memcpy/640x480) in the same run; and one frame's stepping with the hero and
// the client both walking (against Memcpy/1024x480). A move read from "GLOBAL.ICS" and started
// (Insertion/globalMove) is measured against Memcpy/640x480 as well.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_moves.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "anim/stepping.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "hero_fixture.h"
#include "platform/display.h"
#include "platform/game_clock.h"
#include "resources/pak_archive.h"
#include "script/macro_compiler.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "world/insertions.h"
#include "world/scene.h"
#include "world/walkers.h"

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

// A move of the hero as every action starts one: its group read from "GLOBAL.ICS" (the text
// loaded, unscrambled and searched) and started.
void GlobalMove(benchmark::State& state) {
  if (!SetUpHero()) {
    state.SkipWithError("no demo game");
    return;
  }
  for (auto _ : state) StartHeroMove("OPUSZCZA_WYC_DM_RU", 1, 1.0f);
  ResetInsertionPlays();
  ResetHeroMoves();
}
BENCHMARK(GlobalMove)->Name("Insertion/globalMove");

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

// The hero walks along the rug and the client across the room; both start again before they
// arrive, so that every iteration steps two walkers.
void StartWalkers() {
  hero.x = 150;
  hero.y = 420;
  hero.waypointX[0] = 150;
  hero.waypointY[0] = 420;
  hero.waypointX[1] = 550;
  hero.waypointY[1] = 420;
  hero.waypointCount = 2;
  hero.waypointIndex = 1;
  hero.lastDistanceX = hero.lastDistanceY = 10000.0f;
  StartHeroWalk(550, 420);
  hero.turnPlaying = 0;
  walkers.persons[0].x = 560;
  walkers.persons[0].y = 340;
  StartPersonWalk(0, 120, 340);
}

void StepFrameOffice(benchmark::State& state) {
  if (!SetUpHero() || scene.personCount < 1) {
    state.SkipWithError("no demo game");
    return;
  }
  ResetWalkersForScene();
  if (personSprites[0] < 0) personSprites[0] = CreateSprite(nullptr, 2, 1.0f, 0, 0, 640, 480, 0);
  walkers.persons[0].far = 476;
  scene.persons[0].near = 36;
  hero.noScaling = 0;
  hero.scaleFixed = 0;
  int step = 0;
  uint32_t regions = compositor.regionsComposed;
  for (auto _ : state) {
    if (step++ % 24 == 0) StartWalkers();
    gameClock.heroStepTimer = 0;
    gameClock.personStepTimers[0] = 0;
    StepHero();
    StepPersons();
  }
  // How many rectangles a frame's stepping composes.
  state.counters["regions"] =
      benchmark::Counter(compositor.regionsComposed - regions, benchmark::Counter::kAvgIterations);
}
BENCHMARK(StepFrameOffice)->Name("StepFrame/office");

}  // namespace
