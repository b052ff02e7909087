// Talk texts and the answer menu, against Memcpy/640x480 measured in the same run: a five-line talk
// text of width 600 drawn and shown, and one poll of an eight-line menu with the pointer moving
// over it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "draw/sprites.h"
#include "frontend/talk_text.h"
#include "platform/display.h"
#include "platform/input.h"
#include "world/scene.h"

namespace {

const char* const kFiveLines =
    "The key to my safe is gone, Mr. Vantell, and the shop opens on Monday morning. Forty years "
    "I have kept that key on its hook behind the counter, and never once has anybody touched it "
    "without my leave. Young Doyle knew where it hung, of course, and so did my wife; but my "
    "wife must not hear of this, and Doyle has been with me a whole year without a single fault.";

struct Scene {
  Picture16Ptr background = NewPicture16(kBufferWidth, kBufferHeight);
  Scene() {
    LockDrawTarget();
    ClearSprites();
    compositor = Compositor{};
    for (int i = 0; i < kBufferWidth * kBufferHeight; ++i)
      background->Pixels()[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    compositor.background = background.get();
  }
  ~Scene() {
    compositor.background = nullptr;
    ClearSprites();
  }
};

void TalkBox(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    DrawTalkBox(20, 100, 600, 0x0841, 0xAE1C, kFiveLines);
    benchmark::ClobberMemory();
  }
  HideTalkText();
}
BENCHMARK(TalkBox)->Name("TalkBox/5lines");

void AnswerMenuPoll(benchmark::State& state) {
  Scene s;
  scene.lineCount = 8;
  for (int i = 0; i < 8; ++i) {
    scene.lines[i] = DialogueLine{};
    std::snprintf(scene.lines[i].text, sizeof scene.lines[i].text, "Question number %d?", i + 1);
  }
  OpenAnswerMenu(6, 467 - 200, 0, 8, 0x2104, 0xFFE0);
  int step = 0;
  for (auto _ : state) {
    input.mouseX = 10 + step % 200;
    input.mouseY = 270 + (step * 7) % 190;
    input.leftButton = 1;  // held: the highlight follows the pointer, nothing is chosen
    ++step;
    benchmark::DoNotOptimize(PollAnswerMenu(3, 0xFFE0, 3, 0xFFFF));
  }
  input.leftButton = 0;
  CloseAnswerMenu();
  scene.lineCount = 0;
}
BENCHMARK(AnswerMenuPoll)->Name("AnswerMenu/poll");

}  // namespace
