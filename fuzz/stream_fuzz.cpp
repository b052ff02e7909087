// Fuzz target: hostile bytes as a music file streamed on channel 5 of the headless backend, with
// a few seconds of virtual time for the streamer to refill from it and loop.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/sound_output.h"
#include "platform/frame_clock.h"
#include "platform/host/headless/headless_host.h"
#include "resources/file_layer.h"

namespace {

bool GiveUp(int8_t, const char*) {
  return false;
}

int Idle() {
  host::Get().clock->IdleYield();
  return 0;
}

const std::string& StreamPath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("rv_stream_fuzz_" + std::to_string(getpid()) + ".PMS"))
                                      .string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  headless::Backend& b = headless::TheBackend();
  headless::Environment env;
  env.audioSink = headless::AudioSink::None;
  b.Reset(env);
  b.Install("", "");
  SetFileErrorHandler(GiveUp);
  std::ofstream(StreamPath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  StartFrameClock(Idle);
  if (SoundInit(Idle, 44100) == 0) {
    uint16_t flags = size > 0 && (data[0] & 1) ? (kMusicFlags & ~3) | 1 : kMusicFlags;
    if (StreamFile(5, StreamPath().c_str(), 0, 0, flags, 44100, 127) == 0)
      b.AdvanceTo(b.VirtualNow() + 6000 * headless::kMs);
    SoundShutdown();
  }
  StopAllTimers();
  CloseAllFiles();
  return 0;
}
