// Fuzz target: hostile bytes as a music file streamed on channel 5 of the headless backend, with
// a few seconds of virtual time for the streamer to refill from it and loop.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/sound_output.h"
#include "fuzz_support.h"
#include "platform/frame_clock.h"
#include "resources/file_layer.h"

namespace {

int Idle() {
  host::Get().clock->IdleYield();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  headless::Backend& b = headless::TheBackend();
  headless::Environment env;
  env.audioSink = headless::AudioSink::None;
  b.Reset(env);
  b.Install("", "");
  SetFileErrorHandler(fuzz::GiveUp);
  static const std::string stream = fuzz::ScratchPath(".PMS");
  static const int removed = std::atexit(fuzz::RemoveScratchFiles);
  (void)removed;
  fuzz::SaveFresh(stream, data, size);
  StartFrameClock(Idle);
  if (SoundInit(Idle, 44100) == 0) {
    uint16_t flags = size > 0 && (data[0] & 1) ? (kMusicFlags & ~3) | 1 : kMusicFlags;
    if (StreamFile(5, stream.c_str(), 0, 0, flags, 44100, 127) == 0)
      b.AdvanceTo(b.VirtualNow() + 6000 * headless::kMs);
    SoundShutdown();
  }
  StopAllTimers();
  CloseAllFiles();
  return 0;
}
