// The window toolkit, against Memcpy/640x480 measured in the same run: a two-line notice box
// over a scene opened, drawn with its button and closed again.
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
    gui.forcedControl = 1;  // the box's button, as if clicked at once
    NoticeBox("READ ERROR=!|THE FILE COULD NOT BE READ", kLargeFont, kLabelOutline, kLabelFill,
              "OK");
    benchmark::ClobberMemory();
  }
  compositor.background = compositor.captureBackground = nullptr;
  ClearSprites();
}
BENCHMARK(OpenRunCloseNoticeBox)->Name("Gui/OpenRunCloseNoticeBox");

}  // namespace
