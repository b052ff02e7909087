// Spoken lines through espeak-ng, run as a program with its arguments passed directly (no shell),
// its WAV read from a pipe and brought to 22050 Hz.
#include "voice.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "formats/wav_format.h"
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

// The samples of espeak-ng's mono 16-bit WAV, brought to 22050 Hz linearly when it speaks at
// another rate.
std::optional<std::vector<int16_t>> WavSamples(const std::vector<uint8_t>& bytes) {
  WavData wav;
  std::string error;
  if (!ReadWav(bytes.data(), bytes.size(), wav, error) || wav.channels != 1 || wav.rate == 0)
    return std::nullopt;
  const std::vector<int16_t>& in = wav.samples;
  if (wav.rate == static_cast<uint32_t>(kEffectRate) || in.empty()) return in;
  std::vector<int16_t> out(in.size() * kEffectRate / wav.rate);
  for (size_t i = 0; i < out.size(); ++i) {
    double pos = double(i) * wav.rate / kEffectRate;
    size_t k = static_cast<size_t>(pos);
    double f = pos - k;
    int a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
    out[i] = static_cast<int16_t>(a + (b - a) * f);
  }
  return out;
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
