// One pass of the cursor painter over a busy scene: 30 click areas of 15 triangles and 40
// sprites under the cursor, in the pointing mode and in the look mode (the lens composed from
// the scene every pass), against Memcpy/1024x480 of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "draw/sprites.h"
#include "platform/display.h"
#include "platform/input.h"
#include "script/game_loop_state.h"
#include "world/clicks.h"
#include "world/interaction.h"
#include "world/scene.h"

namespace {

Picture16Ptr Disc(int w, int h, uint16_t colour) {
  Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      p->Pixels()[y * w + x] = dx * dx + dy * dy <= 1.0 ? colour : 0;
    }
  return p;
}

void CursorPainterBusy(benchmark::State& state) {
  LockDrawTarget();
  ClearSprites();
  compositor = Compositor{};
  Picture16Ptr background = NewPicture16(1016, 480);
  for (int i = 0; i < 1016 * 480; ++i) background->Pixels()[i] = static_cast<uint16_t>(i | 1);
  compositor.background = compositor.captureBackground = background.get();
  // Forty scene entries piled where the cursor is.
  std::vector<Picture16Ptr> pictures;
  scene.view.entryCount = 40;
  for (int i = 0; i < 40; ++i) {
    pictures.push_back(Disc(40 + i, 50 + i, static_cast<uint16_t>(0x0841 * (i + 1))));
    SceneEntry& e = scene.entries[i];
    std::snprintf(e.name, sizeof e.name, "THING%02d.BM", i);
    e.sprite = CreateSprite(pictures.back().get(), i, 16.0f, 0, 0, 1016, 480, 0);
    ShowSprite(e.sprite, 280 - i / 2, 180 - i / 2, pictures.back().get(), 1.0f);
  }
  // Thirty areas of fifteen thin triangles each, none of them under the hot spot, so that every
  // triangle is tested.
  scene.areaCount = 30;
  for (int a = 0; a < 30; ++a) {
    ClickArea& area = scene.areas[a];
    std::snprintf(area.name, sizeof area.name, "AREA%02d", a);
    area.active = area.pointable = 1;
    area.triangleCount = kMaxAreaTriangles;
    for (int t = 0; t < kMaxAreaTriangles; ++t) {
      int16_t x = static_cast<int16_t>(400 + t * 30), y = static_cast<int16_t>(10 + a * 15);
      area.triangles[t][0] = {x, y};
      area.triangles[t][1] = {static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 12)};
      area.triangles[t][2] = {static_cast<int16_t>(x + 20), y};
    }
  }
  cursor = CursorState{};
  for (int i = 0; i < kPointerCursors; ++i) cursor.pointers[i] = Disc(32, 32, 0xFFFF);
  for (Picture16Ptr& p : cursor.animations) p = Disc(32, 32, 0xF800);
  sessionSprites.cursor =
      CreateSprite(cursor.pointers[0].get(), kCursorDepth, 16.0f, 0, 0, 1016, 480, 0);
  gameLoop.cursorMode = gameLoop.cursorModeBase = static_cast<int16_t>(state.range(0));
  clicks = ClickState{};
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    input.mouseX = 300 + (frame % 2);
    input.mouseY = 200;
    gameLoop.frameCounter += 1;
    UpdateHotSpot(gameLoop.cursorMode, input.mouseX, input.mouseY);
    CursorPainter();
  }
  sessionSprites.cursor = -1;
  cursor = CursorState{};
  scene.areaCount = 0;
  scene.view.entryCount = 0;
  for (int i = 0; i < 40; ++i) scene.entries[i] = SceneEntry{};
  ClearSprites();
  compositor = Compositor{};
}
BENCHMARK(CursorPainterBusy)->Name("CursorPainter/busy")->Arg(kModePointer)->Arg(kModeExamine);

}  // namespace
