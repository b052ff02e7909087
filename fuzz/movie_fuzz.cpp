// Fuzz target: hostile movie and subtitle bytes played by the movie player in all three modes, on
// the headless backend's virtual clock, within a budget of calls that grows with the input.
//
// Input: a mode byte, a switch byte (bit 0: the movie is taken as it is; otherwise its first
// four bytes are the head and a fixed first sound block follows them, so that short inputs reach
// the pages; bit 1: subtitles on), the subtitle file's length (16 bits), the subtitle file, and
// the movie.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_output.h"
#include "formats/avx_format.h"
#include "formats/picture_format.h"
#include "formats/sound_format.h"
#include "frame/configuration.h"
#include "frontend/movie_player.h"
#include "fuzz_support.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "resources/file_layer.h"

namespace {

int Idle() {
  host::Get().clock->IdleYield();
  return 0;
}

std::string Folder() {
  static const std::string dir = [] {
    std::filesystem::path d = fuzz::ScratchPath("_movie");
    std::filesystem::create_directories(d);
    auto put16 = [&](const char* name, uint16_t w, uint16_t h) {
      Picture16Ptr p = NewPicture16(w, h);
      std::vector<uint8_t> bytes = WritePicture16(*p);
      fuzz::SaveFresh((d / name).string(), bytes.data(), bytes.size());
    };
    put16("M16.BM", 1024, 480);
    for (const char* name : {"cykl1.bm", "cykl2.bm", "cykl3.bm"}) put16(name, 40, 30);
    Picture8Ptr credits = NewPicture8(64, 32);
    std::vector<uint8_t> bytes = WritePicture8(*credits);
    fuzz::SaveFresh((d / "credits.pbm").string(), bytes.data(), bytes.size());
    std::atexit([] { std::filesystem::remove_all(fuzz::ScratchPath("_movie")); });
    return d.string();
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  headless::Backend& b = headless::TheBackend();
  headless::Environment env;
  env.audioSink = headless::AudioSink::None;
  b.Reset(env);
  b.Install("", "");
  int mode = data[0] % 3;
  bool raw = data[1] & 1;
  config.DialogOnOff = (data[1] >> 1) & 1;
  config.MusicVol = 30;
  size_t dlgBytes = std::min<size_t>(size - 4, size_t(data[2] | data[3] << 8));
  const uint8_t* dlg = data + 4;
  const uint8_t* rest = dlg + dlgBytes;
  size_t restBytes = size - 4 - dlgBytes;
  std::vector<uint8_t> file;
  if (raw || restBytes < kAvxHeadBytes) {
    file.assign(rest, rest + restBytes);
  } else {
    file.assign(rest, rest + kAvxHeadBytes);
    std::vector<uint8_t> block(kAvxFirstBlockBytes, 0);
    CodecHeader h;
    h.method = kAdpcmStereo;
    h.compressedSize = kAvxFirstBlockData;
    h.decodedSize = kAvxFirstDecoded;
    WriteCodecHeader(h, block.data());
    file.insert(file.end(), block.begin(), block.end());
    file.insert(file.end(), rest + kAvxHeadBytes, rest + restBytes);
  }
  std::string moviePath = Folder() + "/M16.AVX", dlgPath = Folder() + "/M16.DLG";
  fuzz::SaveFresh(moviePath, file.data(), file.size());
  fuzz::SaveFresh(dlgPath, dlg, dlgBytes);
  StartFrameClock(Idle);
  InitDisplay(nullptr);
  SetupDisplay(kDisplayWindowed, 640, 480, 16, kBufferWidth, kBufferHeight, 0);
  SoundInit(Idle, 44100);
  AllocateMovieBuffers();
  if (OpenMovie(moviePath.c_str(), mode) == 1) {
    // Each call reads, or draws a record of at least 14 bytes, or moves on a page, or stalls a
    // bounded number of times at the end of the pages.
    size_t budget = 1000 + file.size() / 2;
    int result = 1;
    for (size_t calls = 0; calls < budget && result == 1; ++calls) {
      result = PlayMovieStep();
      // A frame not yet due costs time, not calls.
      int32_t ahead = movie.due - int32_t(frameClock.tickCount - frameClock.frameMark);
      if (movie.step == 0 && ahead > 2 && ahead < 100000)
        b.AdvanceTo(b.VirtualNow() + uint64_t(ahead - 2) * 5 * headless::kMs);
      Idle();
    }
    if (result == 1) std::abort();  // the movie did not end within the budget
    CloseMovie();
  }
  FreeMovieBuffers();
  SoundShutdown();
  ReleaseDisplay();
  StopAllTimers();
  CloseAllFiles();
  return 0;
}
