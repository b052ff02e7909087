// rv_tone: a test tone on channel 1 and then a looped music stream on channel 5 through the real
// backend's audio device. Run with SDL's disk audio driver, it checks the recording it made:
// the tone, then the music, each for about as long as it played.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_output.h"
#include "formats/packed_sound_writer.h"
#include "platform/frame_clock.h"
#include "platform/host/common/host_file.h"
#include "platform/host/sdl/sdl_host.h"

namespace {

int Idle() {
  host::Get().clock->SleepMs(1);
  return 0;
}

std::vector<int16_t> Sine(size_t frames, double hz, double rate, int channels) {
  std::vector<int16_t> out(frames * channels);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * (i / channels) / rate));
  return out;
}

// Power of one frequency in a window of the left channel (Goertzel), relative to the window's.
double Share(const std::vector<int16_t>& s, size_t from, size_t n, double hz) {
  double k = 2 * std::cos(2 * M_PI * hz / 44100), a = 0, b = 0, total = 0;
  for (size_t i = 0; i < n; ++i) {
    double x = s[2 * (from + i)];
    double c = x + k * a - b;
    b = a;
    a = c;
    total += x * x;
  }
  double power = a * a + b * b - k * a * b;
  return total > 0 ? 2 * power / (n * total) : 0;
}

int Fail(const std::string& why) {
  std::printf("FAIL: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: rv_tone OUTDIR (with SDL_AUDIODRIVER=disk)");
  std::string dir = argv[1];
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  static sdlhost::SdlHost sdl;
  sdl.Install(1);
  StartFrameClock(Idle);
  if (SoundInit(Idle, 44100) != 0) return Fail("the audio device did not open");

  std::vector<int16_t> tone = Sine(22050, 440, 22050, 1);
  if (PlayBuffer(1, reinterpret_cast<const uint8_t*>(tone.data()), 44100, 0, 44100, kSampleFlags,
                 22050, 127, 128) != 0)
    return Fail("the tone did not start");
  host::Get().clock->SleepMs(1500);
  StopChannel(1);

  std::vector<uint8_t> music = EncodeAdpcmStereo(Sine(44104, 660, 44100, 2), 0);
  std::string path = dir + "/MUSIC.PMS";
  host::WriteWholeFile(path, music.data(), music.size());
  if (StreamFile(5, path.c_str(), 0, 0, kMusicFlags, 44100, 127) != 0)
    return Fail("the music did not start");
  host::Get().clock->SleepMs(6000);
  if (!IsChannelPlaying(5)) return Fail("the music stopped");
  StopChannel(5);
  SoundShutdown();
  StopAllTimers();

  std::vector<uint8_t> raw;
  if (!host::ReadWholeFile(dir + "/audio.raw", raw)) return Fail("no recording (disk driver?)");
  std::vector<int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  size_t window = 4410, toneWindows = 0, musicWindows = 0;
  for (size_t at = 0; (at + window) * 2 <= s.size(); at += window) {
    if (Share(s, at, window, 440) > 0.9) ++toneWindows;
    if (Share(s, at, window, 660) > 0.9) ++musicWindows;
  }
  std::printf("recorded %.2f s: %zu tenths of a second of the tone, %zu of the music\n",
              s.size() / 2 / 44100.0, toneWindows, musicWindows);
  if (toneWindows < 12) return Fail("the tone is missing from the recording");
  if (musicWindows < 50) return Fail("the music is missing from the recording");
  std::printf("sound smoke test passed\n");
  return 0;
}
