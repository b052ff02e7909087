// One frame of a chase-like movie at 10 frames a second: its record read from the file in
// 2,048-byte pieces, its delta frame (a quarter of the screen: rain and a moving car) drawn
// through the palette into the back buffer and the frame buffer, and its sound slice decoded,
// against Memcpy/640x480 in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "formats/avx_format.h"
#include "formats/sound_format.h"
#include "platform/display.h"
#include "platform/host/headless/headless_host.h"
#include "resources/file_layer.h"
#include "resources/sound_decode.h"

namespace {

// Builds frame k as 8-bit palette indices. The car is a 200x100 block that moves 8 pixels per
// frame: at k = 0 it spans x 100..299, and at k = 19 it spans x 252..451.
std::vector<uint8_t> RainFrame(int k) {
  std::vector<uint8_t> f(size_t(kAvxWidth) * kAvxHeight);
  // Each frame restarts from the same seed, so the thinning noise repeats; the rain pattern
  // changes between frames only through its 37 * k offset.
  uint32_t s = 777;
  for (int y = 0; y < kAvxHeight; ++y)
    for (int x = 0; x < kAvxWidth; ++x) {
      s = s * 1664525u + 1013904223u;
      bool car = x >= 8 * k + 100 && x < 8 * k + 300 && y >= 300 && y < 400;
      // Rain falls where the diagonal pattern hits 2 of every 17 positions, and the top four bits
      // of the state keep 12 of every 16 of those.
      bool rain = ((x + 3 * y + 37 * k) % 17) < 2 && (s >> 28) < 12;
      // The car takes priority over rain, and rain over the background bands. The bands follow 1 +
      // y / 32; for example, row 479 gets index 15.
      f[size_t(y) * kAvxWidth + x] = uint8_t(car ? 200 + (x + y) % 8 : rain ? 90 : 1 + y / 32);
    }
  return f;
}

void MovieStepTypical(benchmark::State& state) {
  headless::Backend& b = headless::TheBackend();
  b.Reset({});
  b.Install("", "");
  AvxMovieIn in;
  in.rgbPalette = true;
  AvxSegmentIn seg;
  seg.rate = 10;
  // Only the first byte of each three-byte palette entry is written, with the index i.
  for (int i = 0; i < 256; ++i) seg.palette[size_t(3 * i)] = uint8_t(i);
  for (int k = 0; k < 20; ++k) seg.frames.push_back(RainFrame(k));
  in.segments.push_back(seg);
  in.pcm.resize(size_t(kAvxSampleRate) * 2 * 6);
  for (size_t i = 0; i < in.pcm.size(); ++i) in.pcm[i] = int16_t(6000 * std::sin(double(i) * 0.02));
  std::vector<uint8_t> movie = WriteAvx(in, nullptr);
  std::string path = (std::filesystem::temp_directory_path() / "rv_bench_movie.AVX").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(movie.data()), long(movie.size()));
  // The records after the key frame: the delta frames a typical step draws.
  std::vector<std::pair<size_t, uint32_t>> records;
  // Skips the head and the first block, which hold the key frame, so that only delta records are
  // collected.
  size_t pos = kAvxHeadBytes + kAvxFirstBlockBytes;
  while (pos + 4 <= movie.size()) {
    // Each page begins with a little-endian 32-bit length that counts those 4 bytes. Each record
    // inside the page begins with its own 4-byte size, which also counts itself.
    uint32_t page = uint32_t(movie[pos] | movie[pos + 1] << 8 | movie[pos + 2] << 16) |
                    uint32_t(movie[pos + 3]) << 24;
    for (size_t r = pos + 4; r < pos + page;) {
      uint32_t size = uint32_t(movie[r] | movie[r + 1] << 8 | movie[r + 2] << 16) |
                      uint32_t(movie[r + 3]) << 24;
      records.push_back({r, size});
      r += size;
    }
    pos += page;
  }
  std::vector<uint8_t> page(kMoviePageBufferBytes), frame(kAvxFrameBufferBytes),
      decoded(kAvxDecodeBytes);
  std::vector<uint16_t> target(size_t(kBufferWidth) * kBufferHeight);
  uint16_t palette[256];
  ReadAvxPalette(seg.palette.data(), 768, 0, palette);
  DecoderState decoder;
  decoder.header = ReadCodecHeader(&movie[kAvxHeadBytes]);
  int file = OpenFile(path.c_str(), "rb");
  // The loop starts at records[1], and the wrap goes back to 1, so records[0] is never drawn.
  size_t next = 1;
  for (auto _ : state) {
    auto [at, size] = records[next];
    next = next + 1 < records.size() ? next + 1 : 1;
    SeekFile(file, int32_t(at), kFromStart);
    // The record is read in pieces of at most 2048 bytes; a 5000-byte record, for example, takes
    // 2048, 2048 and then 904.
    for (uint32_t done = 0; done < size;) {
      uint32_t n = std::min<uint32_t>(2048, size - done);
      ReadFile(file, page.data() + done, int32_t(n));
      done += n;
    }
    AvxRecord rec;
    // The + 4 and - 4 step over the record's own size field.
    SplitAvxRecord(page.data() + 4, size - 4, false, rec);
    AvxPaint paint{frame.data(),  kAvxFrameBufferBytes, kMovieRowStride, kMovieRowStride,
                   target.data(), kBufferWidth,         kBufferHeight,   palette};
    PaintAvxDelta(rec.picture, rec.pictureBytes, paint);
    SetDecoderPiece(decoder, rec.sound, rec.soundBytes, decoded.data(), decoded.size(),
                    rec.soundBytes * 4);
    DecodeAdpcmStereo(decoder, false);
    benchmark::ClobberMemory();
  }
  CloseFile(file);
  std::filesystem::remove(path);
}
BENCHMARK(MovieStepTypical)->Name("MovieStep/typical");

}  // namespace
