// The window toolkit, against Memcpy/640x480 measured in the same run: a two-line notice box
// over a scene (the file error's) opened, drawn with its button and closed again.
#include <benchmark/benchmark.h>

#include "draw/font.h"
#include "draw/sprites.h"
#include "frontend/gui.h"
#include "platform/display.h"

namespace {

void OpenRunCloseNoticeBox(benchmark::State& state) {
  LockDrawTarget();
  ClearSprites();
  compositor = Compositor{};
  Picture16Ptr background = NewPicture16(kBufferWidth, kBufferHeight);
  for (int i = 0; i < kBufferWidth * kBufferHeight; ++i)
    background->Pixels()[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  compositor.background = compositor.captureBackground = background.get();
  InitWindows(nullptr);
  for (auto _ : state) {
    spriteList.nextId = 0;  // sprite ids are 16-bit: a long run must not count them negative
    gui.forcedControl = 1;  // the box's button, as if clicked at once
    NoticeBox("OPEN ERROR:|MUSIC\\TR03-22.PMS", kLargeFont, kLabelOutline, kLabelFill, " QUIT ");
    benchmark::ClobberMemory();
  }
  compositor.background = compositor.captureBackground = nullptr;
  ClearSprites();
}
BENCHMARK(OpenRunCloseNoticeBox)->Name("Gui/OpenRunCloseNoticeBox");

}  // namespace
