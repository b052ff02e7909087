// Walk planning, against Memcpy/1024x480 in the same run: the demo office (door to window, round
// the desk), a seeded walk area of 100 triangles with six footprints (corner to corner), and a
// goal on an island, where the search runs until its budget is spent.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "draw/sprites.h"
#include "resources/pak_archive.h"
#include "script/macro_compiler.h"
#include "walk_fixture.h"
#include "world/scene.h"
#include "world/walk_paths.h"

namespace {

void Plan(benchmark::State& state, int x0, int y0, int x1, int y1) {
  int points = 0;
  for (auto _ : state) {
    WalkPlan plan = PlanWalk(float(x0), float(y0), float(x1), float(y1), 0);
    points = plan.count;
    benchmark::DoNotOptimize(plan);
  }
  state.counters["steps"] = double(searchStats.steps);
  state.counters["points"] = double(points);
}

void PlanOffice(benchmark::State& state) {
  sceneFailHandler = [](const char* message) { throw std::runtime_error(message); };
  macroProblemHandler = [](const MacroProblem&) {};
  sceneArchive = OpenPak((std::string(RV_DEMO_GAME_DIR) + "/ACTION/SC034.PHK").c_str());
  try {
    if (sceneArchive < 0) throw std::runtime_error("no office archive");
    LoadScene("SC034.CCG");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  Plan(state, 560, 335, 160, 320);
  ClearSprites();
  ClosePak(sceneArchive);
  sceneArchive = -1;
}
BENCHMARK(PlanOffice)->Name("PlanWalk/office")->Unit(benchmark::kMicrosecond);

void PlanGrid(benchmark::State& state) {
  SetWalkScene(SeededWalkScene(3, 10, 5, 6, false));
  Plan(state, 30, 50, SeededRight(false) - 10, 430);
}
BENCHMARK(PlanGrid)->Name("PlanWalk/grid100")->Unit(benchmark::kMicrosecond);

void PlanUnreachable(benchmark::State& state) {
  SetWalkScene(SeededWalkScene(3, 7, 7, 0, true));
  Plan(state, 30, 50, 580, 420);
}
BENCHMARK(PlanUnreachable)->Name("PlanWalk/unreachable100")->Unit(benchmark::kMicrosecond);

}  // namespace
