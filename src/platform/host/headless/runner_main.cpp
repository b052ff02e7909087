// rvheadless: runs the game on the headless backend from a scenario script.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "formats/config_record.h"
#include "formats/wav_format.h"
#include "frame/configuration.h"
#include "platform/host/common/registry_file.h"
#include "platform/host/common/test_switches.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/headless/script.h"

namespace {

// Printed to standard output for a lone --help or -h, which exits 0, and to standard error when
// the options cannot be read, which exits 2.
const char kUsage[] =
    "usage: rvheadless --game DIR --script FILE --out DIR [--registry FILE] [--savegames DIR]\n"
    "                  [--check]\n"
    "Runs the game in DIR on the headless backend, driven by the scenario FILE.\n"
    "Writes OUT/presents.log, OUT/dialogs.log, OUT/stdout.log, OUT/audio.log (frames and CRC-32\n"
    "of the sound; with 'set audio wav' also OUT/audio.wav), OUT/sound.log (one line per event\n"
    "of the sound channels) and the captures to OUT. The run's savegames live in OUT/SAVEGAME,\n"
    "emptied at the start; --savegames copies the files of DIR into it first.\n"
    "Exits with the game's exit code; with --check, 0 when every expectation held, else 1.\n";

// The game, script and out options are required; an empty registry or savegames means the option
// was not given.
struct Options {
  std::string game, script, out, registry, savegames;
  bool check = false;
};

// Each option that takes a value consumes the argument after it. An option given twice keeps its
// last value. The parse fails on an unknown word, on an option at the end without its value, or
// when any of --game, --script and --out is missing.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the consumed value, so the loop never reads that value as an option.
    auto next = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    if (a == "--game") {
      if (!next(o.game)) return false;
    } else if (a == "--script") {
      if (!next(o.script)) return false;
    } else if (a == "--out") {
      if (!next(o.out)) return false;
    } else if (a == "--registry") {
      if (!next(o.registry)) return false;
    } else if (a == "--savegames") {
      if (!next(o.savegames)) return false;
    } else if (a == "--check")
      o.check = true;
    else
      return false;
  }
  return !o.game.empty() && !o.script.empty() && !o.out.empty();
}

// realpath needs the path to exist and resolves links; when it fails the path comes back
// unchanged, possibly still relative. main resolves every path before it changes into the game
// folder, so the change does not move them.
std::string Absolute(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf)) return buf;
  return path;
}

// Writes the text byte for byte and truncates any older file; the result is false when the open or
// a write failed.
bool WriteLines(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return static_cast<bool>(f);
}

// One line per present: its number, its virtual time in ms with six decimals, and its CRC in eight
// hex digits. Present 3 at 1,500,000 ns with CRC 0x1234abcd gives "3 1.500000 ms 1234abcd".
std::string PresentLog(const headless::Backend& b) {
  std::string out;
  char line[96];
  for (const headless::PresentRecord& p : b.Presents()) {
    std::snprintf(line, sizeof line, "%u %llu.%06llu ms %08x\n", p.number,
                  static_cast<unsigned long long>(p.time / 1000000),
                  static_cast<unsigned long long>(p.time % 1000000), p.crc);
    out += line;
  }
  return out;
}

// Ends a run whose main thread stopped entering the host: a loop that waits without pumping
// would otherwise hang for ever, since nothing else can move virtual time.
void StartWatchdog() {
  std::thread([] {
    uint64_t last = headless::HostEntries();
    int still = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      uint64_t now = headless::HostEntries();
      // still counts the seconds in a row without a new host entry; any entry resets it to 0.
      still = now == last ? still + 1 : 0;
      last = now;
      // After 30 quiet polls (about 30 s of real time) the run ends with 125 through _exit, which
      // skips Backend::Exit and so onExit, and no logs are written.
      if (still >= 30) {
        std::fprintf(stderr, "rvheadless: the game stopped calling the host for 30 s\n");
        std::fflush(stderr);
        _exit(125);
      }
    }
  }).detach();
}

// The sound as a line of frames and checksum, and as a WAVE file when the script asked for one.
void WriteAudio(const headless::Backend& b, const headless::Scenario& s, const std::string& out) {
  char line[64];
  std::snprintf(line, sizeof line, "%llu frames crc %08x\n",
                static_cast<unsigned long long>(b.AudioFrames()), b.AudioCrc());
  // With sink None the audio log is still created, but empty, so the set of output files is the
  // same for every sink.
  WriteLines(out + "/audio.log", s.env.audioSink == headless::AudioSink::None ? "" : line);
  std::string trace;
  for (const std::string& event : b.SoundTrace()) trace += event + "\n";
  WriteLines(out + "/sound.log", trace);
  // Only the Wav sink keeps samples; they are written as two channels at the mixer's output rate.
  if (s.env.audioSink != headless::AudioSink::Wav) return;
  WavData wav;
  wav.rate = host::SoundMixer::kOutputRate;
  wav.channels = 2;
  wav.samples = b.AudioSamples();
  std::vector<uint8_t> bytes = WriteWav(wav);
  WriteLines(out + "/audio.wav", std::string(bytes.begin(), bytes.end()));
}

// The run's own savegame folder: emptied, then filled with the files of `from` (if given).
bool PrepareSavegames(const std::string& folder, const std::string& from) {
  // The mkdir result is ignored because the folder may already exist. Only entries that are not
  // folders are unlinked, so subfolders and their contents survive.
  mkdir(folder.c_str(), 0755);
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_type != DT_DIR) unlink((folder + "/" + e->d_name).c_str());
    closedir(dir);
  }
  // Without a source folder, the emptied folder alone counts as success.
  if (from.empty()) return true;
  DIR* dir = opendir(from.c_str());
  if (!dir) return false;
  bool ok = true;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    struct stat st;
    // stat follows links, so a link to a regular file is copied as a file; folders and anything
    // else are skipped.
    if (stat((from + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::ifstream in(from + "/" + name, std::ios::binary);
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    // One failed copy makes the result false, but the remaining files are still copied.
    ok = ok && static_cast<bool>(out);
  }
  closedir(dir);
  return ok;
}

}  // namespace

// The order is: options, then the script parse, then the out and game folders, then the registry,
// savegames and backend, and last the change into the game folder. Every failure before the game
// starts exits 2, which keeps it apart from --check's 0 and 1 and from the watchdog's 125.
int main(int argc, char** argv) {
  Options opt;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!ParseOptions(argc, argv, opt)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream in(opt.script, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "rvheadless: cannot read the script %s\n", opt.script.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  // ParseScenario gathers all of its errors, so every bad line is reported before the exit.
  headless::Scenario scenario = headless::ParseScenario(text.str());
  if (!scenario.errors.empty()) {
    for (const std::string& e : scenario.errors)
      std::fprintf(stderr, "rvheadless: %s: %s\n", opt.script.c_str(), e.c_str());
    return 2;
  }
  // The folder is made before Absolute because realpath fails on a path that does not exist.
  mkdir(opt.out.c_str(), 0755);
  std::string out = Absolute(opt.out);
  std::string game = Absolute(opt.game);
  struct stat st;
  if (stat(game.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "rvheadless: no game directory %s\n", opt.game.c_str());
    return 2;
  }
  // A registry given with --registry is used as it stands; only the default one in OUT is rebuilt.
  std::string registry = opt.registry.empty() ? out + "/registry.reg" : Absolute(opt.registry);
  if (opt.registry.empty()) {
    // A fresh installation's key: the game directory and the window setting.
    std::remove(registry.c_str());
    host::RegistryFile reg(registry);
    host::RegValue dir{host::RegType::String, game, 0, {}};
    // InWindow is 1 unless the script set windowed 0.
    host::RegValue window{host::RegType::Dword, "", scenario.windowed.value_or(true) ? 1u : 0u, {}};
    host::RegValue easy{host::RegType::Dword, "", 0, {}};
    bool written = true;
    // A Config value is written only when the script set bullet or revstereo; otherwise the key
    // holds no Config value at all.
    if (scenario.bullet || scenario.revStereo) {
      // An options record with the defaults and the chosen "Show bullet" and "Reverse stereo".
      Config options{};
      SetConfigDefaults(options);
      if (scenario.bullet) options.BulletOnOff = *scenario.bullet ? 1 : 0;
      if (scenario.revStereo) options.RevStereoOnOff = *scenario.revStereo ? 1 : 0;
      host::RegValue record{host::RegType::Binary, "", 0, {}};
      record.bytes.resize(kConfigSize);
      EncodeConfig(options, record.bytes.data());
      written = reg.Set(host::kGameKey, "Config", record);
    }
    // The || chain stops at the first failed write, so later values are not attempted.
    if (!written || !reg.Set(host::kGameKey, "Directory", dir) ||
        !reg.Set(host::kGameKey, "InWindow", window) || !reg.Set(host::kGameKey, "EasyVer", easy)) {
      std::fprintf(stderr, "rvheadless: cannot write %s\n", registry.c_str());
      return 2;
    }
  }

  std::string savegames = out + "/SAVEGAME";
  // Absolute is applied only to a given folder, so an empty option still means "no source".
  if (!PrepareSavegames(savegames, opt.savegames.empty() ? "" : Absolute(opt.savegames))) {
    std::fprintf(stderr, "rvheadless: cannot copy the savegames of %s\n", opt.savegames.c_str());
    return 2;
  }
  headless::Backend& b = headless::TheBackend();
  // Reset clears timers and queues, so it must come before ScheduleScenario or the scheduled items
  // would be lost.
  b.Reset(scenario.env);
  b.Install(registry, out + "/instance.lock");
  host::Get().savegameFolder = savegames;
  host::mainMenuStart = scenario.mainMenuStart;
  host::startVariables = scenario.startVariables;
  headless::ScheduleScenario(scenario, b, out);
  // Captures main's locals by reference. That is sound because Exit runs this while main's frame
  // is still live and Exit never returns.
  b.onExit = [&](int code) {
    WriteLines(out + "/presents.log", PresentLog(b));
    std::string dialogs;
    for (const std::string& line : b.DialogTranscript()) dialogs += line + "\n";
    WriteLines(out + "/dialogs.log", dialogs);
    WriteLines(out + "/stdout.log", b.StdoutText());
    WriteAudio(b, scenario, out);
    // Without --check the game's own exit code passes through unchanged.
    if (!opt.check) return code;
    std::vector<std::string> failed = headless::CheckExpectations(scenario.expect, code, b);
    // The registry file is read at exit so that the check sees the values the game wrote.
    std::ifstream registryFile(registry);
    std::string registryText((std::istreambuf_iterator<char>(registryFile)),
                             std::istreambuf_iterator<char>());
    for (const std::string& f : headless::CheckSavegameFiles(scenario.expect, savegames))
      failed.push_back(f);
    for (const std::string& f : headless::CheckSamePictures(scenario.expect, out))
      failed.push_back(f);
    for (const std::string& wanted : scenario.expect.registryContains)
      if (registryText.find(wanted) == std::string::npos)
        failed.push_back("the registry file lacks \"" + wanted + "\"");
    for (const std::string& f : failed)
      std::fprintf(stderr, "rvheadless: expectation failed: %s\n", f.c_str());
    return failed.empty() ? 0 : 1;
  };
  // The game is entered only after every path it is given has been made absolute.
  if (chdir(game.c_str()) != 0) {
    std::fprintf(stderr, "rvheadless: cannot enter %s\n", game.c_str());
    return 2;
  }
  StartWatchdog();
  // WinMain's result goes through Exit, so the logs are written and, with --check, the code is
  // replaced by the verdict.
  b.Exit(WinMain());
}
