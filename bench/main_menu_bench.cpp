// The main menu's costs against Memcpy/640x480 in the same run: one whole loop of the demo's
// animation stepped chunk by chunk (the counter "chunks" gives the chunks in it; one chunk
// must cost less than the copy), and the dissolve of the menu picture without its waits (under
// ten copies).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formats/flx_format.h"
#include "frontend/main_menu.h"
#include "platform/host/headless/headless_host.h"
#include "resources/pak_archive.h"

namespace {

void StepDemoAnimation(benchmark::State& state) {
  headless::Backend& b = headless::TheBackend();
  b.Reset({});
  b.Install("", "");
  int pak = OpenPak((std::string(RV_DEMO_GAME_DIR) + "/MENU.PAK").c_str());
  std::vector<uint8_t> bytes;
  if (pak < 0 || !LoadWholePakFile(pak, "D1.FLX", bytes)) {
    state.SkipWithError("no D1.FLX in the demo's MENU.PAK");
    return;
  }
  ClosePak(pak);
  FlxAnimation a;
  if (!OpenFlxAnimation(a, bytes.data(), bytes.size())) {
    state.SkipWithError("D1.FLX shows nothing");
    return;
  }
  int chunks = 0;
  for (auto _ : state) {
    chunks = 0;
    // One loop: every frame once (a palette goes with the frame after it).
    for (int f = 0; f < a.frameCount; ++f, ++chunks) StepFlxAnimation(a);
    benchmark::DoNotOptimize(a.frame.data());
  }
  state.counters["chunks"] = chunks;
}
BENCHMARK(StepDemoAnimation)->Name("Flx/StepDemoAnimation");

void Dissolve(benchmark::State& state) {
  Picture16Ptr from = NewPicture16(640, 480), screen = NewPicture16(640, 480);
  for (int i = 0; i < 640 * 480; ++i) from->Pixels()[i] = uint16_t(i * 31);
  std::vector<uint16_t> target(1024 * 480);
  for (auto _ : state) {
    DissolvePixels(from.get(), screen.get(), target.data(), 1024, 0, 640 * 480);
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(Dissolve)->Name("MainMenu/Dissolve");

}  // namespace
