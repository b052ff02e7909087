// Costs of the headless backend: a present (copy of the changed rows and the checksum) against
// a plain copy of the same view, and a virtual second of 10 ms frames.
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

// The argument is the number of rows that change between two presents: none (a still picture),
// a band of 96 rows (a walking figure and the cursor) and all 480 (a scroll or a new scene).
void BM_HeadlessPresent(benchmark::State& state) {
  headless::Backend& b = headless::TheBackend();
  b.Reset({});
  b.Install("", "");
  int rows = static_cast<int>(state.range(0));
  uint16_t n = 0;
  for (int i = 0; i < kBufferWidth * kBufferHeight; ++i)
    backBuffer[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  for (auto _ : state) {
    ++n;
    for (int y = 0; y < rows; ++y) backBuffer[y * kBufferWidth + (y * 7 + n) % 640] ^= n;
    b.Present(backBuffer, kBufferWidth, false);
  }
}
BENCHMARK(BM_HeadlessPresent)->Arg(0)->Arg(96)->Arg(480);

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
