// Costs of the headless backend: a present (conversion and checksum) against a plain copy of
// the same view, and a virtual second of 10 ms frames.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/headless/headless_host.h"

namespace {

int Idle() {
  host::Get().clock->IdleYield();
  return 0;
}

void BM_BaselineCopyView(benchmark::State& state) {
  std::vector<uint16_t> dst(640 * 480);
  for (auto _ : state) {
    for (int y = 0; y < 480; ++y) std::memcpy(&dst[y * 640], &backBuffer[y * 1024], 640 * 2);
    benchmark::DoNotOptimize(dst.data());
  }
}
BENCHMARK(BM_BaselineCopyView);

void BM_HeadlessPresent(benchmark::State& state) {
  headless::Backend& b = headless::TheBackend();
  b.Reset({});
  b.Install("", "");
  for (auto _ : state) b.Present(backBuffer, 1024, false);
}
BENCHMARK(BM_HeadlessPresent);

void BM_VirtualSecondOfFrames(benchmark::State& state) {
  headless::Backend& b = headless::TheBackend();
  for (auto _ : state) {
    b.Reset({});
    b.Install("", "");
    StartFrameClock(Idle);
    for (int frame = 0; frame < 100; ++frame) {
      MarkFrame();
      WaitSinceMark(5);
    }
    StopAllTimers();
  }
}
BENCHMARK(BM_VirtualSecondOfFrames);

}  // namespace
