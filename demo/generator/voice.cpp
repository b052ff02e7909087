// Spoken lines through espeak-ng, run as a program with its arguments passed directly (no shell),
// its WAV read from a pipe and brought to 22050 Hz.
#include "voice.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "synth.h"

extern char** environ;

namespace {

bool useEspeak = false;

// Runs espeak-ng with the arguments and collects what it writes; nothing when it cannot start or
// fails.
std::optional<std::vector<uint8_t>> RunEspeak(std::vector<std::string> args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  args.insert(args.begin(), "espeak-ng");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::vector<uint8_t> out;
  if (spawned == 0) {
    uint8_t buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
      out.insert(out.end(), buffer, buffer + n);
  }
  close(pipeFds[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return out;
}

uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The samples of a mono 16-bit WAV at 22050 Hz; a stream's data chunk may give no true size,
// so it runs to the end of what was read. Other rates are brought to 22050 Hz linearly.
std::optional<std::vector<int16_t>> WavSamples(const std::vector<uint8_t>& wav) {
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) || std::memcmp(&wav[8], "WAVE", 4))
    return std::nullopt;
  uint32_t rate = 0;
  uint16_t channels = 0, bits = 0;
  size_t at = 12;
  while (at + 8 <= wav.size()) {
    uint32_t size = Le32(&wav[at + 4]);
    const uint8_t* body = &wav[at + 8];
    if (!std::memcmp(&wav[at], "fmt ", 4) && at + 8 + 16 <= wav.size()) {
      channels = Le16(body + 2);
      rate = Le32(body + 4);
      bits = Le16(body + 14);
    } else if (!std::memcmp(&wav[at], "data", 4)) {
      if (channels != 1 || bits != 16 || rate == 0) return std::nullopt;
      size_t available = wav.size() - (at + 8);
      size_t count = std::min<size_t>(size, available) / 2;
      std::vector<int16_t> in(count);
      for (size_t i = 0; i < count; ++i) in[i] = static_cast<int16_t>(Le16(body + 2 * i));
      if (rate == static_cast<uint32_t>(kEffectRate)) return in;
      std::vector<int16_t> out(count * kEffectRate / rate);
      for (size_t i = 0; i < out.size(); ++i) {
        double pos = double(i) * rate / kEffectRate;
        size_t k = static_cast<size_t>(pos);
        double f = pos - k;
        int a = in[std::min(k, count - 1)], b = in[std::min(k + 1, count - 1)];
        out[i] = static_cast<int16_t>(a + (b - a) * f);
      }
      return out;
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

const char* EspeakVoiceOf(char language) {
  return language == 'D' ? "de" : language == 'P' ? "pl" : "en";
}

}  // namespace

bool ChooseVoice(VoiceChoice choice) {
  useEspeak = choice == VoiceChoice::Automatic && RunEspeak({"--version"}).has_value();
  return useEspeak;
}

std::vector<int16_t> SpeakLine(const std::string& text, const std::string& utf8, char language,
                               float pitch, uint32_t seed) {
  if (useEspeak) {
    // espeak-ng's pitch runs 0 to 99; the speakers' 105 to 150 Hz spread over 30 to 70.
    int espeakPitch = std::clamp(static_cast<int>(30 + (pitch - 105) * 40 / 45), 0, 99);
    auto wav = RunEspeak(
        {"-v", EspeakVoiceOf(language), "-p", std::to_string(espeakPitch), "--stdout", "--", utf8});
    if (wav)
      if (auto samples = WavSamples(*wav); samples && !samples->empty()) return *samples;
  }
  return SyntheticVoice(text, pitch, seed);
}
