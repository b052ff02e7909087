// One frame of a 300-wide film in the oval window (fill from the base, the keyed frame, the
// corners cleared, the border ring, the frame put on the screen), against Memcpy/640x480 in the
// same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "anim/films.h"
#include "draw/blitters.h"
#include "platform/display.h"

namespace {

void ComposedFilmFrameOval300(benchmark::State& state) {
  LockDrawTarget();
  constexpr int kW = 300, kH = 160, kRing = 6;
  constexpr int kOval = 4;  // the 300-wide size
  for (int r = 0; r < kOvalRows; ++r) {
    double dy = (79.5 - r) / 80.0;
    ovalWindows.clearing[kOval][r] =
        static_cast<uint16_t>(std::lround(kW / 2.0 * (1 - std::sqrt(1 - dy * dy))));
  }
  Picture8Ptr ring = NewPicture8(kW + 2 * kRing, kH + 2 * kRing);
  for (int k = 0; k < 32; ++k) ring->colours[k] = static_cast<uint16_t>(k);
  for (int y = 0; y < ring->height; ++y)
    for (int x = 0; x < ring->width; ++x) {
      double u = (x - ring->width / 2.0) / (kW / 2.0), v = (y - ring->height / 2.0) / (kH / 2.0);
      double d = (std::sqrt(u * u + v * v) - 1) * 80;
      ring->Pixels()[y * ring->width + x] = d > -2 && d < kRing ? 40 : 0;
    }
  Picture16Ptr base = NewPicture16(kW, kH), framePicture = NewPicture16(kW, kH);
  for (int i = 0; i < kW * kH; ++i) base->Pixels()[i] = static_cast<uint16_t>(0x2104 + i % 977);
  Picture16Ptr shown = NewPicture16(ring->width, ring->height);
  // A smoke frame: a third of its pixels drawn, the rest keyed.
  Picture8Ptr frame = NewPicture8(kW, kH);
  frame->colours[1] = 0xC618;
  for (int i = 0; i < kW * kH; ++i) frame->Pixels()[i] = i % 3 == 0 ? 2 : 0;
  ComposedFrame c;
  c.base = base.get();
  c.framePicture = framePicture.get();
  c.shown = shown.get();
  c.border = ring.get();
  std::vector<MaskRun> runs = MaskRunsOf(ring.get());
  c.ring = &runs;
  c.oval = kOval;
  c.filmX = c.filmY = kRing;
  c.boxX = 164;
  c.boxY = 150;
  for (auto _ : state) {
    ComposeFilmFrame(c, frame.get(), 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ComposedFilmFrameOval300)->Name("ComposedFilmFrame/oval300");

}  // namespace
