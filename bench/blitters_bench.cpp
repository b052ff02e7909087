// The blitters on a 640x480 region against baselines measured in the same run: memcpy of the
// same bytes, and SDL's own keyed and scaled software blits of the same data.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "draw/blitters.h"
#include "platform/display.h"

namespace {

constexpr int W = 640, H = 480;
// The bytes of one 640x480 view of 16-bit pixels: 640 * 480 * 2 = 614,400. Every benchmark here
// reports this figure per iteration, including the scaled ones that read an 853x640 source, so
// each throughput compares directly with Memcpy/640x480.
constexpr int64_t kViewBytes = int64_t{W} * H * 2;

// Half of the pixels 0 in a fixed pseudo-random pattern, the rest random colours.
std::vector<uint16_t> HalfKeyed(int w, int h) {
  // The cast makes the multiplication happen in size_t rather than int.
  std::vector<uint16_t> px(static_cast<size_t>(w) * h);
  // A fixed seed gives every benchmark, and every run, the same pattern.
  uint32_t s = 12345;
  for (uint16_t& p : px) {
    // A linear congruential step that relies on unsigned 32-bit wraparound.
    s = s * 1664525u + 1013904223u;
    // The top bit of the state chooses between key and colour, so about half of the pixels come
    // out 0. The "| 1" keeps a coloured pixel from ever being 0: a value of 0x0000 becomes 0x0001,
    // so only the keyed pixels match the key 0.
    p = (s >> 31) ? static_cast<uint16_t>((s >> 8) | 1) : 0;
  }
  return px;
}

void Memcpy(benchmark::State& state) {
  std::vector<uint16_t> src = HalfKeyed(W, H), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kViewBytes);
    // Stops the compiler from treating the writes to dst as dead and dropping them.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(Memcpy)->Name("Memcpy/640x480");

void CopyRectBench(benchmark::State& state) {
  std::vector<uint16_t> src = HalfKeyed(W, H), dst(src.size());
  for (auto _ : state) {
    CopyRect(0, 0, W, H, {src.data(), W, H}, 0, 0, {dst.data(), W, H});
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(CopyRectBench)->Name("CopyRect/640x480");

void CopyRectKeyedBench(benchmark::State& state) {
  // dst starts at 0x1234, which is not the key, so pixels the keyed copy skips keep a value that
  // differs from the source.
  std::vector<uint16_t> src = HalfKeyed(W, H), dst(src.size(), 0x1234);
  for (auto _ : state) {
    CopyRectKeyed(0, 0, W, H, {src.data(), W, H}, 0, 0, {dst.data(), W, H});
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(CopyRectKeyedBench)->Name("CopyRectKeyed/640x480");

SDL_Surface* Surface565(std::vector<uint16_t>& px, int w, int h) {
  // The surface wraps the vector's memory with a pitch of w * 2 bytes, so the vector has to
  // outlive the surface. Each caller frees its surfaces before its vectors go out of scope.
  return SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 16, w * 2, SDL_PIXELFORMAT_RGB565);
}

void SdlBlitKeyed(benchmark::State& state) {
  std::vector<uint16_t> src = HalfKeyed(W, H), dst(src.size(), 0x1234);
  SDL_Surface* s = Surface565(src, W, H);
  SDL_Surface* d = Surface565(dst, W, H);
  // The key 0 matches the keyed pixels that HalfKeyed produces.
  SDL_SetColorKey(s, SDL_TRUE, 0);
  for (auto _ : state) {
    SDL_BlitSurface(s, nullptr, d, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(SdlBlitKeyed)->Name("SdlBlitKeyed/640x480");

// A picture drawn at 0.75 of its size fills the 640x480 region: 853x640 source pixels.
constexpr int SW = 853, SH = 640;

void DrawScaled8KeyedBench(benchmark::State& state) {
  Picture8Ptr pic = NewPicture8(SW, SH);
  std::vector<uint16_t> noise = HalfKeyed(SW, SH);
  // This sets only entries 1 to 127. The "| 1" keeps each of those colours nonzero.
  for (int i = 1; i < 128; ++i) pic->colours[i] = static_cast<uint16_t>(i * 517 | 1);
  for (size_t i = 0; i < noise.size(); ++i)
    pic->Pixels()[i] = static_cast<uint8_t>(noise[i] & 0xFE);
  std::vector<uint16_t> dst(W * H, 0x1234);
  for (auto _ : state) {
    DrawScaled8Keyed(W, H, 0x5555, 1, 0, 0, pic.get(), {dst.data(), W, H}, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(DrawScaled8KeyedBench)->Name("DrawScaled8Keyed/640x480");

void SdlBlitScaled(benchmark::State& state) {
  // The source is 853x640 and is scaled into the 640x480 destination, the same data shape that
  // DrawScaled8Keyed uses.
  std::vector<uint16_t> src = HalfKeyed(SW, SH), dst(W * H, 0x1234);
  SDL_Surface* s = Surface565(src, SW, SH);
  SDL_Surface* d = Surface565(dst, W, H);
  SDL_Rect to{0, 0, W, H};
  for (auto _ : state) {
    SDL_BlitScaled(s, nullptr, d, &to);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(SdlBlitScaled)->Name("SdlBlitScaled/640x480");

// What the real backend's present does with the view: hand the 640x480 part of the back
// buffer to a streaming 5-6-5 texture.
void PresentBench(benchmark::State& state) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
  // The texture is attempted only if a renderer was created, so one null check below covers both
  // failures.
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                                      SDL_TEXTUREACCESS_STREAMING, W, H)
                                  : nullptr;
  if (!texture) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    // This reads 480 rows of 640 pixels, starting 100 pixels into the back buffer, and steps
    // kBufferWidth * 2 bytes from one row to the next.
    SDL_UpdateTexture(texture, nullptr, backBuffer + 100, kBufferWidth * 2);
    benchmark::ClobberMemory();
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(screen);
  state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(PresentBench)->Name("Present/640x480");

}  // namespace
