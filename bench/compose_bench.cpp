// One frame of typical motion through the sprite compositor, against a memcpy of the whole
// 1024x480 back buffer measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "draw/sprites.h"
#include "platform/display.h"

namespace {

constexpr int64_t kBufferBytes = int64_t{kBufferWidth} * kBufferHeight * 2;

struct Noise {
  uint32_t s = 99;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
};

void MemcpyBuffer(benchmark::State& state) {
  std::vector<uint16_t> dst(kBufferWidth * kBufferHeight);
  for (auto _ : state) {
    std::memcpy(dst.data(), backBuffer, kBufferBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
BENCHMARK(MemcpyBuffer)->Name("Memcpy/1024x480");

// A 1016-wide scene: 20 elements, 8 persons at various scales of whom some walk a few pixels a
// frame, and the cursor moving.
void ComposeScene(benchmark::State& state) {
  Noise n;
  LockDrawTarget();
  ClearSprites();
  compositor = Compositor{};
  int walkers = static_cast<int>(state.range(0));
  Picture16Ptr background = NewPicture16(1016, 480);
  for (int i = 0; i < 1016 * 480; ++i) background->Pixels()[i] = static_cast<uint16_t>(n.Next());
  compositor.background = compositor.captureBackground = background.get();
  std::vector<Picture16Ptr> elements;
  std::vector<int16_t> elementIds;
  for (int i = 0; i < 20; ++i) {
    int w = 40 + static_cast<int>(n.Next() % 120), h = 40 + static_cast<int>(n.Next() % 160);
    elements.push_back(NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h)));
    // A painted object: an opaque ellipse on a transparent ground.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
        elements.back()->Pixels()[y * w + x] =
            dx * dx + dy * dy <= 1.0 ? static_cast<uint16_t>(n.Next() | 1) : 0;
      }
    elementIds.push_back(CreateSprite(elements.back().get(), i, 16.0f, 0, 0, 1016, 480, 0));
    ShowSprite(elementIds.back(), static_cast<int>(n.Next() % 900),
               static_cast<int>(n.Next() % 300), elements.back().get(), 1.0f);
  }
  Picture8Ptr person = NewPicture8(90, 220);
  for (int i = 1; i < 128; ++i) person->colours[i] = static_cast<uint16_t>(n.Next() | 1);
  for (int p = 0; p < 90 * 220; ++p)
    person->Pixels()[p] =
        (p % 90 > 15 && p % 90 < 75) ? static_cast<uint8_t>((n.Next() % 127 + 1) * 2) : 0;
  const float scales[] = {1.0f, 0.9f, 0.8f, -0.7f, 0.6f, -0.55f, 0.5f, 0.45f};
  std::vector<int16_t> persons;
  for (int i = 0; i < 8; ++i) {
    persons.push_back(CreateSprite(person.get(), 40 + i, 8.0f, 0, 0, 1016, 480, 0));
    ShowSprite(persons.back(), 60 + i * 110, 200 + i * 10, person.get(), scales[i]);
  }
  Picture16Ptr arrow = NewPicture16(32, 32);
  for (int p = 0; p < 32 * 32; ++p) arrow->Pixels()[p] = (p % 32 < 32 - p / 32) ? 0xFFFF : 0;
  int16_t cursor = CreateSprite(arrow.get(), kCursorDepth, 16.0f, 0, 0, 1016, 480, 0);
  MoveCursorSprite(cursor, 300, 200, arrow.get(), 1.0f);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    int dir = (frame / 100) % 2 ? -1 : 1;
    for (int p = 0; p < walkers; ++p) {
      const Sprite& s = spriteList.sprites[FindSprite(persons[p])];
      MoveSprite(persons[p], s.x + 2 * dir, s.y + (frame % 3 == 0 ? dir : 0));
    }
    RedrawSprite(elementIds[frame % elementIds.size()]);  // an animated element
    MoveCursorSprite(cursor, 300 + (frame % 200) * 2, 200 + (frame % 50), arrow.get(), 1.0f);
  }
  state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
// Typical: the hero and two persons walk, one element animates, the cursor moves. Busy: all
// eight persons walk at once.
BENCHMARK(ComposeScene)->Name("ComposeScene/typical")->Arg(3);
BENCHMARK(ComposeScene)->Name("ComposeScene/busy")->Arg(8);

}  // namespace
