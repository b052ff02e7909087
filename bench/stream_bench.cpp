// Delta-frame streams, against Memcpy/640x480 in the same run: a full-screen packed key frame
// unpacked and applied (a noisy screen, and a painted one as the content tool writes it), a
// delta that changes a tenth of the pixels (in spans of 16), and one frame of the demo's neon
// sign with the mixing fade running (the player's whole step: chunks, copy, blend, sprite).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "anim/streams.h"
#include "draw/picture_file.h"
#include "formats/delta_stream.h"
#include "resources/pak_archive.h"
#include "stream_frames.h"
#include "stream_stage.h"

namespace {

constexpr uint16_t kW = 640, kH = 480;

uint32_t Next(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 16;
}

// A painted-looking screen: bands of flat colour, a quarter of the pixels varied.
DeltaStreamFrame Screen() {
  DeltaStreamFrame f;
  for (int i = 1; i < 256; ++i) f.colours[size_t(i)] = uint16_t(i * 257);
  f.indices.resize(size_t(kW) * kH);
  uint32_t s = 7;
  for (size_t i = 0; i < f.indices.size(); ++i)
    f.indices[i] = uint8_t(Next(s) % 4 == 0 ? 1 + Next(s) % 255 : 1 + (i / kW) / 8);
  return f;
}

// Reads the stream's frame `frame` over and over.
void PlayFrame(benchmark::State& state, const std::vector<uint8_t>& s, int frame) {
  StreamHead head;
  ReadStreamHead(s.data(), s.size(), size_t(kW) * kH, head);
  std::vector<uint16_t> pixels(head.Pixels());
  StreamCursor cursor;
  for (int f = 0; f < frame; ++f) ReadStreamFrame(s.data(), s.size(), head, cursor, pixels.data());
  StreamCursor start = cursor;
  for (auto _ : state) {
    cursor.position = start.position;
    if (ReadStreamFrame(s.data(), s.size(), head, cursor, pixels.data()) != StreamCheck::Ok)
      state.SkipWithError("the frame does not decode");
    benchmark::ClobberMemory();
  }
}

void KeyFrame(benchmark::State& state) {
  std::vector<uint8_t> s = WriteDeltaStream(kW, kH, 0, {Screen()});
  PlayFrame(state, s, 0);
}
BENCHMARK(KeyFrame)->Name("StreamFrame/key640x480");

// A painted picture as `rvtool stream encode` writes it: the left 640 x 480 of the street's
// background (the scene the neon plays in), quantised to one table of 255 colours. The noisy
// screen above has a literal or a run every six bytes; a painted picture has long runs of flat
// colour and long literal spans, as the demo's streams have.
void PaintedKeyFrame(benchmark::State& state) {
  int archive = OpenPak((std::string(RV_DEMO_GAME_DIR) + "/ACTION/SC035.PHK").c_str());
  Picture16Ptr background = archive < 0 ? nullptr : LoadPicture16(archive, "TLO035.BM");
  if (archive >= 0) ClosePak(archive);
  if (!background || background->width < kW || background->height < kH) {
    state.SkipWithError("no street background in the demo");
    return;
  }
  std::vector<uint16_t> screen(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    std::copy_n(background->Pixels() + size_t(y) * background->width, kW,
                screen.begin() + long(y) * kW);
  std::vector<uint8_t> s = WriteDeltaStream(kW, kH, 0, QuantiseStreamFrames({screen}));
  PlayFrame(state, s, 0);
}
BENCHMARK(PaintedKeyFrame)->Name("StreamFrame/keyPainted640x480");

void TenthDelta(benchmark::State& state) {
  DeltaStreamFrame first = Screen(), second = first;
  // Spans of 16 pixels at random places, a tenth of the screen, as an animation changes parts
  // of its picture.
  uint32_t s = 99;
  for (size_t span = 0; span < second.indices.size() / 16; ++span)
    if (Next(s) % 10 == 0)
      for (size_t i = span * 16; i < span * 16 + 16; ++i)
        second.indices[i] = uint8_t(second.indices[i] == 255 ? 1 : second.indices[i] + 1);
  std::vector<uint8_t> stream = WriteDeltaStream(kW, kH, 0, {first, second});
  PlayFrame(state, stream, 1);
}
BENCHMARK(TenthDelta)->Name("StreamFrame/delta640x480");

// The neon of the demo's street, its anima set up as the street's scripts do, over a plain
// background; the fade is held running at a low level.
void Neon(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  int archive = OpenPak((std::string(RV_DEMO_GAME_DIR) + "/ACTION/SC035.PHK").c_str());
  if (archive < 0 || !LoadWholePakFile(archive, "NEON.FLX", bytes)) {
    state.SkipWithError("no neon stream in the demo");
    return;
  }
  ClosePak(archive);
  StreamStage stage;
  SetUpStreamStage(stage, 436, 96, 200, 0x1234);
  SetUpStreamFrom(0, bytes);
  for (auto _ : state) {
    streamPlayer.fadeRunning = 1;
    streamPlayer.fadeStep = 1;
    streamPlayer.fadeLevel = 8;
    if (!StepStream(0)) state.SkipWithError("the stream stopped");
    if (StreamEnded(0)) RewindStream(0);
    benchmark::ClobberMemory();
  }
  TearDownStreamStage(stage);
}
BENCHMARK(Neon)->Name("StreamFrame/neon");

}  // namespace
