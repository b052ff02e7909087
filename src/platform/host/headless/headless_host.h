// The deterministic headless backend: one thread, a virtual clock that moves only while the
// program waits, timer slots and workers run at their virtual deadlines, scripted input and
// dialog answers, and every present checksummed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/common/keymap.h"
#include "platform/host/common/png_writer.h"
#include "platform/host/common/sound_mixer.h"
#include "platform/host/common/view_copy.h"
#include "platform/host/host.h"

namespace headless {

constexpr uint64_t kMs = 1000000ull;  // nanoseconds in a millisecond

// 640x480 and 800x600 in 5-6-5, and 640x480 in 32 bits.
std::vector<host::ModeDesc> DefaultModes();

// Where the rendered sound goes: nowhere, into a running checksum, or kept for a WAVE file.
enum class AudioSink { None, Hash, Wav };

// A file whose every read takes this long (`set slowread NAME MS`).
struct SlowFile {
  std::string name;
  uint32_t ms = 0;
};

struct Environment {
  host::DesktopInfo desktop;
  std::vector<int> refreshSequence;  // Hz reported by successive refresh measurements
  bool soundAvailable = true;
  AudioSink audioSink = AudioSink::Hash;
  bool keyboardAvailable = true;
  int displayDevices = 1;
  std::vector<host::ModeDesc> modes = DefaultModes();  // the display device's mode list
  host::WallTime wallClockStart{2001, 5, 17, 10, 0, 0, 0};
  uint32_t seed = 1;
  uint64_t timeLimit = 600000 * kMs;  // virtual time after which the run is abandoned
  // Game files that read slowly, and game files that are missing whatever the disk holds. A
  // name matches the game's name of a file, or its end after a folder separator; '/' and '\\'
  // are the same, and case does not count.
  std::vector<SlowFile> slowFiles;
  std::vector<std::string> missingFiles;
};

struct PresentRecord {
  uint32_t number = 0;
  uint64_t time = 0;
  uint32_t crc = 0;
};

class Backend;

// The audio device in virtual time: every 10 ms of it the mixer renders the 441 frames due.
class HeadlessAudio final : public host::SoundMixer {
 public:
  explicit HeadlessAudio(Backend& owner) : owner_(owner) {}
  bool Open(int sampleRate) override;
  void Close() override;
  void Trace(const char* line) override;

 private:
  Backend& owner_;
};

class Backend final : public host::Clock,
                      public host::Timers,
                      public host::Window,
                      public host::Video,
                      public host::Keyboard,
                      public host::Dialogs,
                      public host::Process,
                      public host::FileWatch {
 public:
  // Fresh state: time 0, no timers, no messages. Installs itself as the host.
  void Reset(const Environment& env);
  void Install(const std::string& registryPath, const std::string& lockPath);

  // --- the test and script side ---
  uint64_t VirtualNow() const { return now_; }
  void AdvanceTo(uint64_t t);
  // The running callback takes this long: time moves without running anything else.
  void Charge(uint32_t ms) { now_ += ms * kMs; }
  // Runs fn at virtual time t (or, with atPresent, once that many presents were made).
  void Schedule(uint64_t t, std::function<void()> fn);
  void ScheduleAtPresent(uint32_t present, std::function<void()> fn);
  void PostMessage(const host::WinMsg& m) { messages_.push_back(m); }
  void MouseMove(int x, int y);
  void Button(int button, bool down);  // 0 left, 1 right, 2 middle
  void KeyDown(int usage, uint32_t mods = 0, const char* text = nullptr);
  void KeyUp(int usage);
  void QueueAnswer(int id) { answers_.push_back(id); }
  // The next file chooser answers this game path, or cancels for "cancel".
  void QueueChooserAnswer(const std::string& path) { chooserAnswers_.push_back(path); }
  // The next button box answers the button with this label (none such: closed, -1).
  void QueueChoiceAnswer(const std::string& label) { choiceAnswers_.push_back(label); }
  void SetCursorInClient(bool in) { cursorInClient_ = in; }
  void InjectInputLost() { keys_.InjectInputLost(); }
  // From now on every read of the file takes slow.ms (0: no time).
  void SetSlowRead(const SlowFile& slow);
  // The next presents answer these results instead of Ok; the next set-ups fail.
  void InjectPresentResult(host::PresentResult r) { presentFaults_.push_back(r); }
  void FailNextSetups(int count) { setupFailures_ = count; }
  int SetupCount() const { return setupCount_; }
  int RestoreCount() const { return restoreCount_; }
  bool CapturePng(const std::string& path) const;
  host::Rgb888 ScreenPixel(int x, int y) const {
    uint16_t c = view_.Pixel(x, y);
    return viewIs555_ ? host::Rgb555(c) : host::Rgb565(c);
  }
  const std::vector<PresentRecord>& Presents() const { return presents_; }
  const std::vector<std::string>& DialogTranscript() const { return transcript_; }
  const std::string& StdoutText() const { return stdout_; }
  bool SystemCursorVisible() const { return cursorVisible_; }
  bool Windowed() const { return windowed_; }
  // The sound rendered since Reset: frames, their CRC-32, and (sink Wav) the samples.
  HeadlessAudio& Audio() { return audio_; }
  bool AudioOpen() const { return audioEvent_ != 0; }
  uint64_t AudioFrames() const { return audioFrames_; }
  uint32_t AudioCrc() const { return audioCrc_; }
  const std::vector<int16_t>& AudioSamples() const { return audioSamples_; }
  // The channel events the game traced, one line each, led by the virtual time in ms.
  const std::vector<std::string>& SoundTrace() const { return soundTrace_; }
  // Renders what is due up to now; the device does this by itself every 10 ms.
  void RenderAudio();
  // Called by Exit before the process ends (the runner writes its logs here).
  std::function<int(int)> onExit;

  // --- host::Clock ---
  uint64_t Now() override { return now_; }
  void SleepMs(uint32_t ms) override;
  void IdleYield() override;
  host::WallTime LocalTime() override;
  // --- host::Timers ---
  int StartPeriodic(uint32_t periodMs, host::PeriodicFn fn, uintptr_t user) override;
  void KillPeriodic(int id) override;
  int StartWorker(host::WorkerStepFn step, uintptr_t user) override;
  // --- host::Window ---
  bool Create(const char* title) override;
  void Show() override;
  bool NextEvent(host::WinMsg& out) override;
  void PostQuit() override { messages_.push_back({host::Msg::Quit, 0, 0, 0}); }
  void SetSystemCursorVisible(bool visible) override { cursorVisible_ = visible; }
  bool CursorInClient() override { return cursorInClient_; }
  void PostSetCursor() override { messages_.push_back({host::Msg::SetCursor, 0, 0, 0}); }
  host::DesktopInfo Desktop() override { return env_.desktop; }
  // --- host::Video ---
  int EnumerateDevices(host::DeviceDesc* out, int max) override;
  int EnumerateModes(int device, host::ModeDesc* out, int max) override;
  int64_t ProbeWhite() override;
  bool Setup(bool windowed, bool use555) override;
  host::PresentResult Present(const uint16_t* pixels, int pitchPixels, bool waitVBlank) override;
  bool Restore() override {
    ++restoreCount_;
    return true;
  }
  void Release() override {}
  uint64_t MeasureVBlankTicks() override;
  // --- host::Keyboard ---
  bool CreateDevice() override { return env_.keyboardAvailable; }
  void ReleaseDevice() override {}
  void Unacquire() override { keys_.Unacquire(); }
  bool Acquire() override { return keys_.Acquire(); }
  host::KbResult GetData(host::KeyEvent* buf, uint32_t& n, bool peek) override {
    return keys_.GetData(buf, n, peek);
  }
  uint8_t CharForLastPress(uint8_t code) override { return keys_.CharForLastPress(code); }
  // --- host::Dialogs ---
  int MessageBox(const char* text, const char* caption, host::BoxButtons buttons) override;
  int ChooseButton(const char* text, const char* caption,
                   const std::vector<std::string>& labels) override;
  int ScriptedPress(const char* title, const std::vector<std::string>& labels) override;
  // No screen here: the crash report goes to standard error.
  void ShowCrashReport(const char* text, const char* caption) override;
  bool ChooseFile(bool save, const char* title, const char* folder, const char* ext,
                  std::string& out) override;
  // --- host::Process ---
  void WriteStdout(const std::string& text) override;
  [[noreturn]] void Exit(int code) override;
  // --- host::FileWatch ---
  bool Present(const char* name) override;
  // A slow file's read holds the program for its time while the timers run on, as a read
  // from a slow medium holds the reading thread.
  void AfterRead(const char* name) override;

 private:
  friend class HeadlessAudio;
  struct Event {
    uint64_t time = 0;
    uint64_t seq = 0;
    int id = 0;
    enum Kind { Periodic, Worker, Script } kind = Script;
    uint32_t periodMs = 0;
    host::PeriodicFn periodic = nullptr;
    host::WorkerStepFn step = nullptr;
    uintptr_t user = 0;
    std::function<void()> fn;
    bool dead = false;
  };
  Event* Earliest();
  void RunEvent(Event& e);
  void Tick();  // one entry into the host: the watchdog's sign of life
  void RunDuePresentItems();

  Environment env_;
  uint64_t now_ = 0;
  uint64_t seq_ = 0;
  int nextId_ = 1;
  bool advancing_ = false;
  std::vector<Event> events_;
  std::vector<std::pair<uint32_t, std::function<void()>>> presentItems_;
  std::deque<host::WinMsg> messages_;
  host::KeyboardBuffer keys_;
  std::deque<int> answers_;
  std::deque<std::string> chooserAnswers_;
  std::deque<std::string> choiceAnswers_;
  int AnswerChoice(const char* text, const char* caption, const std::vector<std::string>& labels);
  std::vector<std::string> transcript_;
  std::vector<PresentRecord> presents_;
  host::ViewCopy view_;  // the last presented picture
  bool viewIs555_ = false;
  std::string stdout_;
  size_t refreshIndex_ = 0;
  std::deque<host::PresentResult> presentFaults_;
  int setupFailures_ = 0;
  int setupCount_ = 0;
  int restoreCount_ = 0;
  bool windowed_ = true;
  bool use555_ = false;
  bool shown_ = false;
  bool cursorVisible_ = true;
  bool cursorInClient_ = true;
  HeadlessAudio audio_{*this};
  int audioEvent_ = 0;
  uint64_t audioStart_ = 0;
  uint64_t audioFrames_ = 0;
  uint32_t audioCrc_ = 0;
  std::vector<int16_t> audioSamples_;
  std::vector<int16_t> audioScratch_;
  std::vector<std::string> soundTrace_;
};

Backend& TheBackend();
// Sign of life of the main thread; a watchdog ends a run stuck outside the host.
uint64_t HostEntries();

}  // namespace headless
