// SETPOSITIONEMIX on a 200 x 200 picture (the background fetched under it, the blend, the sprite
// shown), against the plain BlendPicture16 of the same picture in the same run: a script may
// run the command every frame, so it must stay within three times the blend.
#include <benchmark/benchmark.h>

#include "draw/blitters.h"
#include "draw/sprites.h"
#include "platform/display.h"
#include "script/scene_commands.h"
#include "world/scene.h"

namespace {

constexpr int kSize = 200;

Picture16Ptr Pattern(int w, int h, uint16_t seed) {
  Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  for (int i = 0; i < w * h; ++i) p->Pixels()[i] = static_cast<uint16_t>(seed + i % 977);
  return p;
}

void BlendPicture16Bench(benchmark::State& state) {
  Picture16Ptr source = Pattern(kSize, kSize, 0x8410), target = Pattern(kSize, kSize, 0x2104);
  for (auto _ : state) {
    BlendPicture16(16, source.get(), AreaOf(target.get()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BlendPicture16Bench)->Name("BlendPicture16/200x200");

void SetPositionEMixBench(benchmark::State& state) {
  LockDrawTarget();
  ClearSprites();
  scene.view.background = Pattern(1016, 480, 0x2104);
  compositor = Compositor{};
  compositor.background = compositor.captureBackground = scene.view.background.get();
  scene.view.entryCount = 2;
  scene.entries[0].kind = scene.entries[1].kind = 16;
  scene.entries[0].picture16 = Pattern(kSize, kSize, 0x8410);
  scene.entries[1].picture16 = Pattern(kSize, kSize, 0x4208);
  scene.entries[1].sprite =
      CreateSprite(scene.entries[1].picture16.get(), 10, 16.0f, 0, 0, 1016, 480, 0);
  Command c;
  c.a = 0;   // entry1
  c.b = 16;  // level
  c.c = 200;
  c.e = 100;
  c.g = 1;  // entry2
  for (auto _ : state) {
    SetPositionEMixCommand(0, c);
    benchmark::ClobberMemory();
  }
  ClearSprites();
  for (SceneEntry& e : scene.entries) e = SceneEntry{};
  scene.view.entryCount = 0;
  compositor = Compositor{};
  scene.view.background.reset();
}
BENCHMARK(SetPositionEMixBench)->Name("SetPositionEMix/200x200");

}  // namespace
