// The headless backend: virtual scheduler, scripted window, checksummed presents.
#include "platform/host/headless/headless_host.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

#include "platform/host/common/mouse.h"
#include "platform/host/common/png_writer.h"
#include "platform/host/common/process_lock.h"

namespace headless {

namespace {
// The only backend instance; TheBackend returns it.
Backend backend;
// Counts calls into the backend through Tick. It is relaxed because it is only a counter and
// orders nothing.
std::atomic<uint64_t> hostEntries{0};
// Virtual time counts nanoseconds (AdvanceTo prints now_ / 1e9 as seconds), so this is one virtual
// millisecond.
constexpr uint64_t kIdleStep = 1 * kMs;

// A game file name as the scenario names it: '/' for separators, upper case.
std::string FileKey(const char* name) {
  // A null name gives an empty key. Only ASCII letters are upper-cased.
  std::string key = name ? name : "";
  for (char& c : key) {
    if (c == '\\') c = '/';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return key;
}

// The names match when they are equal, or when the wanted name is a whole trailing part of the
// path. For example, "data/a.bin" matches "C:\GAME\DATA\A.BIN" because the key ends in
// "/DATA/A.BIN". It would not match "XDATA/A.BIN", since the character before the match must be
// '/'.
bool SameFile(const std::string& wanted, const char* name) {
  std::string key = FileKey(name), want = FileKey(wanted.c_str());
  if (key == want) return true;
  return key.size() > want.size() &&
         key.compare(key.size() - want.size(), want.size(), want) == 0 &&
         key[key.size() - want.size() - 1] == '/';
}
}  // namespace

Backend& TheBackend() {
  return backend;
}
uint64_t HostEntries() {
  return hostEntries.load(std::memory_order_relaxed);
}

void Backend::Tick() {
  hostEntries.fetch_add(1, std::memory_order_relaxed);
}

void Backend::Reset(const Environment& env) {
  env_ = env;
  // MeasureVBlankTicks indexes the last entry, so the sequence must never be empty. 60 Hz is the
  // default.
  if (env_.refreshSequence.empty()) env_.refreshSequence.push_back(60);
  now_ = 0;
  seq_ = 0;
  nextId_ = 1;
  advancing_ = false;
  events_.clear();
  presentItems_.clear();
  messages_.clear();
  // The keyboard is acquired just long enough to read out whatever keys were still buffered, then
  // it is left unacquired. A new run therefore starts with no leftover keys.
  keys_.Unacquire();
  uint32_t n = host::kKeyBufferSize;
  host::KeyEvent drain[host::kKeyBufferSize];
  keys_.Acquire();
  keys_.GetData(drain, n, false);
  keys_.Unacquire();
  answers_.clear();
  chooserAnswers_.clear();
  choiceAnswers_.clear();
  transcript_.clear();
  presents_.clear();
  // A fresh copy is not valid, so the first Present of the run counts every row as changed.
  view_ = host::ViewCopy();
  viewIs555_ = false;
  stdout_.clear();
  refreshIndex_ = 0;
  presentFaults_.clear();
  setupFailures_ = 0;
  setupCount_ = 0;
  restoreCount_ = 0;
  windowed_ = true;
  use555_ = false;
  shown_ = false;
  cursorVisible_ = true;
  cursorInClient_ = true;
  audio_.ReleaseAll();
  audioEvent_ = 0;
  audioStart_ = 0;
  audioFrames_ = 0;
  audioCrc_ = 0;
  audioSamples_.clear();
  soundTrace_.clear();
  host::CrtSeed(env_.seed);
}

void Backend::Install(const std::string& registryPath, const std::string& lockPath) {
  host::Host h;
  h.clock = this;
  h.timers = this;
  h.window = this;
  h.video = this;
  h.keyboard = this;
  // The backend serves every interface itself except audio, which goes through the mixer it owns.
  h.audio = &audio_;
  h.dialogs = this;
  h.process = this;
  h.files = this;
  h.registryPath = registryPath;
  h.instanceLockPath = lockPath;
  host::Install(h);
}

// ---------------------------------------------------------------------------------------------
// Virtual time

Backend::Event* Backend::Earliest() {
  Event* best = nullptr;
  for (Event& e : events_) {
    if (e.dead) continue;
    // Events due at the same time run in the order they were scheduled, which keeps runs
    // repeatable.
    if (!best || e.time < best->time || (e.time == best->time && e.seq < best->seq)) best = &e;
  }
  return best;
}

void Backend::RunEvent(Event& e) {
  switch (e.kind) {
    case Event::Periodic: {
      // The next due time is set before the callback runs. For a 10 ms timer due at 100 ms but run
      // at 135 ms, the next time becomes 145 ms rather than 110 ms.
      e.time += e.periodMs * kMs;
      if (now_ > e.time) e.time = now_ + e.periodMs * kMs;  // missed periods are not made up
      host::PeriodicFn fn = e.periodic;
      uintptr_t user = e.user;
      fn(user);  // may start or stop timers: `e` must not be used afterwards
      break;
    }
    case Event::Worker: {
      // The id, function and user value are copied first. The step may schedule events and grow
      // events_, so the worker is found again by id afterwards instead of through `e`. A negative
      // sleep counts as zero.
      int id = e.id;
      host::WorkerStepFn step = e.step;
      uintptr_t user = e.user;
      int sleep = step(user);
      for (Event& w : events_) {
        if (w.id != id || w.dead) continue;
        if (sleep == host::kWorkerExit)
          w.dead = true;
        else
          w.time = now_ + static_cast<uint64_t>(std::max(sleep, 0)) * kMs;
      }
      break;
    }
    case Event::Script: {
      // The event is marked dead and its function moved out before the call, so a script that
      // schedules more events cannot run itself twice.
      e.dead = true;
      std::function<void()> fn = std::move(e.fn);
      fn();
      break;
    }
  }
}

void Backend::AdvanceTo(uint64_t t) {
  if (advancing_) {  // a callback that sleeps simply takes that long
    if (t > now_) now_ = t;
    return;
  }
  advancing_ = true;
  // Each pass runs the earliest live event due by t. Time only moves forward, and dead events are
  // swept after every callback because callbacks can start or kill timers.
  for (;;) {
    Event* e = Earliest();
    if (!e || e->time > t) break;
    if (e->time > now_) now_ = e->time;
    RunEvent(*e);
    events_.erase(
        std::remove_if(events_.begin(), events_.end(), [](const Event& x) { return x.dead; }),
        events_.end());
  }
  if (t > now_) now_ = t;
  advancing_ = false;
  // Exceeding the virtual time limit ends the process with status 124.
  if (now_ > env_.timeLimit) {
    std::fprintf(stderr, "rvheadless: virtual time limit reached at %.3f s\n", now_ / 1e9);
    Exit(124);
  }
}

void Backend::Schedule(uint64_t t, std::function<void()> fn) {
  Event e;
  e.time = t;
  e.seq = seq_++;
  e.kind = Event::Script;
  e.fn = std::move(fn);
  events_.push_back(std::move(e));
}

void Backend::ScheduleAtPresent(uint32_t present, std::function<void()> fn) {
  // Runs fn once the number of presents reaches `present`. See RunDuePresentItems.
  presentItems_.emplace_back(present, std::move(fn));
}

void Backend::RunDuePresentItems() {
  uint32_t count = static_cast<uint32_t>(presents_.size());
  for (size_t i = 0; i < presentItems_.size();) {
    if (presentItems_[i].first <= count) {
      // The item is erased before its function runs, and i is not advanced, so a function that
      // queues more items still sees them in this pass.
      std::function<void()> fn = std::move(presentItems_[i].second);
      presentItems_.erase(presentItems_.begin() + static_cast<long>(i));
      fn();
    } else {
      ++i;
    }
  }
}

void Backend::SleepMs(uint32_t ms) {
  Tick();
  AdvanceTo(now_ + ms * kMs);
}

void Backend::IdleYield() {
  Tick();
  uint64_t target = now_ + kIdleStep;
  // The idle step stops early at the next event, but never before now_. From 5 ms with an event
  // due at 5.3 ms, the target is 5.3 ms.
  if (Event* e = Earliest(); e && e->time < target) target = std::max(e->time, now_);
  AdvanceTo(target);
}

host::WallTime Backend::LocalTime() {
  std::tm tm{};
  tm.tm_year = env_.wallClockStart.year - 1900;
  tm.tm_mon = env_.wallClockStart.month - 1;
  tm.tm_mday = env_.wallClockStart.day;
  tm.tm_hour = env_.wallClockStart.hour;
  tm.tm_min = env_.wallClockStart.minute;
  tm.tm_sec = env_.wallClockStart.second;
  // The configured start is read as UTC by timegm and moved on by whole virtual seconds.
  // Milliseconds come from now_, so 2.5 s of virtual time adds 2 seconds and shows 500 ms.
  time_t base = timegm(&tm) + static_cast<time_t>(now_ / 1000000000ull);
  std::tm out{};
  gmtime_r(&base, &out);
  return host::WallTime{out.tm_year + 1900,
                        out.tm_mon + 1,
                        out.tm_mday,
                        out.tm_hour,
                        out.tm_min,
                        out.tm_sec,
                        static_cast<int>(now_ / kMs % 1000)};
}

// ---------------------------------------------------------------------------------------------
// Timers

int Backend::StartPeriodic(uint32_t periodMs, host::PeriodicFn fn, uintptr_t user) {
  // Ids start at 1 in Reset, so 0 always means the timer was refused. The first call is due one
  // period from now.
  if (periodMs == 0 || !fn) return 0;
  Event e;
  e.id = nextId_++;
  e.time = now_ + periodMs * kMs;
  e.seq = seq_++;
  e.kind = Event::Periodic;
  e.periodMs = periodMs;
  e.periodic = fn;
  e.user = user;
  events_.push_back(e);
  return e.id;
}

void Backend::KillPeriodic(int id) {
  // The event is only marked dead here; AdvanceTo removes it. Killing the timer from inside its
  // own callback also cancels the next period already set.
  for (Event& e : events_)
    if (e.id == id && e.kind == Event::Periodic) e.dead = true;
}

int Backend::StartWorker(host::WorkerStepFn step, uintptr_t user) {
  if (!step) return 0;
  Event e;
  e.id = nextId_++;
  // Due at once, so the first step runs at the next AdvanceTo that reaches now_.
  e.time = now_;
  e.seq = seq_++;
  e.kind = Event::Worker;
  e.step = step;
  e.user = user;
  events_.push_back(e);
  return e.id;
}

// ---------------------------------------------------------------------------------------------
// Window

bool Backend::Create(const char*) {
  return true;
}

void Backend::Show() {
  // Only the first Show queues the size and activate messages.
  if (shown_) return;
  shown_ = true;
  // A shown window is restored and activated, as a desktop activates a new window.
  messages_.push_back({host::Msg::Size, host::kSizeRestored, 0, 0});
  messages_.push_back({host::Msg::Activate, host::kWaActive, 0, 0});
}

bool Backend::NextEvent(host::WinMsg& out) {
  Tick();
  if (messages_.empty()) return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

void Backend::MouseMove(int x, int y) {
  // The move is dropped when ClientMouse answers false.
  if (!host::ClientMouse(windowed_, x, y)) return;
  messages_.push_back({host::Msg::MouseMove, 0, x, y});
}

void Backend::Button(int button, bool down) {
  static constexpr host::Msg kDown[] = {host::Msg::LButtonDown, host::Msg::RButtonDown,
                                        host::Msg::MButtonDown};
  static constexpr host::Msg kUp[] = {host::Msg::LButtonUp, host::Msg::RButtonUp,
                                      host::Msg::MButtonUp};
  // Buttons 0, 1 and 2 index the left, right and middle tables. The messages carry no coordinates.
  if (button < 0 || button > 2) return;
  messages_.push_back({down ? kDown[button] : kUp[button], 0, 0, 0});
}

void Backend::KeyDown(int usage, uint32_t mods, const char* text) {
  uint8_t code = host::PcCodeForUsage(usage);
  if (!code) return;
  char letter = 0;
  // Keyboard usages 4 to 29 are the letters, so usage 6 gives 'c'. Other keys have no letter, and
  // usages with no PC code are ignored.
  if (usage >= 4 && usage <= 29) letter = static_cast<char>('a' + usage - 4);
  keys_.KeyDown(code, host::CharForKeyDown(usage, mods, letter));
  if (text) keys_.Text(text);
}

void Backend::KeyUp(int usage) {
  uint8_t code = host::PcCodeForUsage(usage);
  if (code) keys_.KeyUp(code);
}

// ---------------------------------------------------------------------------------------------
// Video

std::vector<host::ModeDesc> DefaultModes() {
  return {{640, 480, 16, 60, 0xF800, 0x07E0, 0x001F},
          {800, 600, 16, 60, 0xF800, 0x07E0, 0x001F},
          {640, 480, 32, 60, 0xFF0000, 0x00FF00, 0x0000FF}};
}

int Backend::EnumerateDevices(host::DeviceDesc* out, int max) {
  int n = 0;
  // At most `max` devices are reported, and every one has the same driver name.
  for (; n < env_.displayDevices && n < max; ++n) {
    out[n] = host::DeviceDesc{};
    std::snprintf(out[n].driverName, sizeof out[n].driverName, "headless");
    std::snprintf(out[n].description, sizeof out[n].description, "Headless display %d", n);
  }
  return n;
}

int Backend::EnumerateModes(int device, host::ModeDesc* out, int max) {
  if (device < 0 || device >= env_.displayDevices) return 0;
  int n = 0;
  // Every valid device reports the same mode list, cut off at `max`.
  for (const host::ModeDesc& m : env_.modes)
    if (n < max) out[n++] = m;
  return n;
}

int64_t Backend::ProbeWhite() {
  // The white pixel value for the configured desktop depth, or -1 for any depth not listed.
  switch (env_.desktop.depth) {
    case 8:
      return 0xFF;
    case 15:
      return 0x7FFF;
    case 16:
      return 0xFFFF;
    case 24:
    case 32:
      return 0xFFFFFF;
  }
  return -1;
}

bool Backend::Setup(bool windowed, bool use555) {
  // Every call is counted. While queued failures remain, each one is used up and the previous mode
  // stays in force.
  ++setupCount_;
  if (setupFailures_ > 0) {
    --setupFailures_;
    return false;
  }
  windowed_ = windowed;
  use555_ = use555;
  return true;
}

host::PresentResult Backend::Present(const uint16_t* pixels, int pitchPixels, bool) {
  Tick();
  // A queued fault is returned without taking the picture or recording a present.
  if (!presentFaults_.empty()) {
    host::PresentResult r = presentFaults_.front();
    presentFaults_.pop_front();
    return r;
  }
  view_.Take(pixels, pitchPixels);
  viewIs555_ = use555_;
  PresentRecord rec;
  // Presents are numbered from 1. Due items run after the record is added, so an item for present
  // N sees N recorded.
  rec.number = static_cast<uint32_t>(presents_.size() + 1);
  rec.time = now_;
  rec.crc = view_.Checksum();
  presents_.push_back(rec);
  RunDuePresentItems();
  return host::PresentResult::Ok;
}

uint64_t Backend::MeasureVBlankTicks() {
  // The index is clamped, so the last rate in the sequence repeats from then on. The result is
  // nanoseconds per refresh: 60 Hz gives 16666666, and a rate of zero or less gives 1 ms.
  size_t i = std::min(refreshIndex_, env_.refreshSequence.size() - 1);
  ++refreshIndex_;
  int hz = env_.refreshSequence[i];
  return hz > 0 ? 1000000000ull / static_cast<uint64_t>(hz) : 1000000ull;
}

bool Backend::CapturePng(const std::string& path) const {
  std::vector<uint8_t> rgb(host::kViewWidth * host::kViewHeight * 3);
  host::ViewToRgb(view_.Pixels(), host::kViewWidth, viewIs555_, rgb.data());
  return host::WritePngRgb(path, rgb.data(), host::kViewWidth, host::kViewHeight);
}

// ---------------------------------------------------------------------------------------------
// Audio

bool HeadlessAudio::Open(int sampleRate) {
  Backend& b = owner_;
  // The device opens only when the environment has sound and only at the mixer's rate. A second
  // Open while running keeps the timer and frame count it already has.
  if (!b.env_.soundAvailable || sampleRate != static_cast<int>(kOutputRate)) return false;
  if (b.audioEvent_) return true;
  b.audioStart_ = b.now_;
  b.audioFrames_ = 0;
  b.audioEvent_ = b.StartPeriodic(
      10, [](uintptr_t user) { reinterpret_cast<Backend*>(user)->RenderAudio(); },
      reinterpret_cast<uintptr_t>(&b));
  return b.audioEvent_ != 0;
}

void HeadlessAudio::Close() {
  Backend& b = owner_;
  if (!b.audioEvent_) return;
  // The frames due up to now are rendered before the timer is stopped, so none of them are lost.
  b.RenderAudio();
  b.KillPeriodic(b.audioEvent_);
  b.audioEvent_ = 0;
  ReleaseAll();
}

void HeadlessAudio::Trace(const char* line) {
  Backend& b = owner_;
  b.soundTrace_.push_back(std::to_string(b.now_ / kMs) + " ms " + line);
}

// Frames are due at 44100 a second from the device's opening, so every run renders the same
// frames at the same virtual times.
void Backend::RenderAudio() {
  if (!audioEvent_) return;
  // Due frames are counted from the opening time, not from the last render, so rounding never adds
  // up. At 25 ms, 1102 frames are due, not 2 × 551.
  uint64_t due = (now_ - audioStart_) * host::SoundMixer::kOutputRate / 1000000000ull;
  if (due <= audioFrames_) return;
  uint32_t frames = static_cast<uint32_t>(due - audioFrames_);
  audioScratch_.resize(static_cast<size_t>(frames) * 2);
  audio_.Mix(audioScratch_.data(), frames);
  audioFrames_ = due;
  if (env_.audioSink == AudioSink::None) return;
  // The CRC is chained across renders over the raw bytes, two per sample.
  audioCrc_ = host::Crc32(audioScratch_.data(), audioScratch_.size() * 2, audioCrc_);
  if (env_.audioSink == AudioSink::Wav)
    audioSamples_.insert(audioSamples_.end(), audioScratch_.begin(), audioScratch_.end());
}

// ---------------------------------------------------------------------------------------------
// Dialogs and process

int Backend::MessageBox(const char* text, const char* caption, host::BoxButtons buttons) {
  Tick();
  int answer;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else {
    // With no queued answer, an OK box answers OK, a yes/no box answers No, and any other box is
    // cancelled.
    answer = buttons == host::BoxButtons::Ok      ? host::kIdOk
             : buttons == host::BoxButtons::YesNo ? host::kIdNo
                                                  : host::kIdCancel;
  }
  static const char* kNames[] = {"", "OK", "Cancel", "", "Retry", "", "Yes", "No"};
  // Answers index the names table directly; an id outside 0 to 7 is logged as "?".
  const char* name = (answer >= 0 && answer < 8) ? kNames[answer] : "?";
  transcript_.push_back("[" + std::string(caption ? caption : "") + "] " + (text ? text : "") +
                        " -> " + name);
  return answer;
}

int Backend::ChooseButton(const char* text, const char* caption,
                          const std::vector<std::string>& labels) {
  Tick();
  return AnswerChoice(text, caption, labels);
}

// The next queued choice answer pressed among `labels`: its index, or -1 (logged as "closed")
// when nothing is queued or the queued label is not among them.
int Backend::AnswerChoice(const char* text, const char* caption,
                          const std::vector<std::string>& labels) {
  std::string answer = "closed";
  int index = -1;
  if (!choiceAnswers_.empty()) {
    answer = choiceAnswers_.front();
    choiceAnswers_.pop_front();
    // The first label that equals the queued answer wins. An answer that matches no label is
    // logged as "closed" and gives -1.
    for (size_t i = 0; i < labels.size() && index < 0; ++i)
      if (labels[i] == answer) index = static_cast<int>(i);
    if (index < 0) answer = "closed";
  }
  std::string buttons;
  for (const std::string& label : labels) buttons += (buttons.empty() ? "" : "|") + label;
  transcript_.push_back("[" + std::string(caption ? caption : "") + "] " + (text ? text : "") +
                        " {" + buttons + "} -> " + answer);
  return index;
}

// The game's own choice box takes a queued answer; with none queued the script drives the box
// with the mouse and keys like a player.
int Backend::ScriptedPress(const char* title, const std::vector<std::string>& labels) {
  // With nothing queued, the box stays open for the script's mouse and key input.
  if (choiceAnswers_.empty()) return kNoScriptedPress;
  return AnswerChoice(title, "choice", labels);
}

void Backend::ShowCrashReport(const char* text, const char* caption) {
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  std::fflush(stderr);
}

bool Backend::ChooseFile(bool save, const char* title, const char* folder, const char* ext,
                         std::string& out) {
  Tick();
  std::string answer = "cancel";
  if (!chooserAnswers_.empty()) {
    answer = chooserAnswers_.front();
    chooserAnswers_.pop_front();
  }
  transcript_.push_back(std::string("[chooser ") + (save ? "save" : "open") + "] " +
                        (title ? title : "") + " in " + (folder ? folder : "") + " " +
                        (ext ? ext : "") + " -> " + answer);
  // A queued "cancel", or no queued answer at all, makes the chooser return false.
  if (answer == "cancel") return false;
  // "SAVEGAME/NAME" names a file in the run's own savegame folder.
  const std::string kSavegames = "SAVEGAME/";
  const std::string& own = host::Get().savegameFolder;
  // The prefix is rewritten only when a savegame folder is set. "SAVEGAME/SLOT1.SAV" becomes the
  // folder followed by "/SLOT1.SAV".
  if (!own.empty() && answer.compare(0, kSavegames.size(), kSavegames) == 0)
    answer = own + "/" + answer.substr(kSavegames.size());
  out = answer;
  return true;
}

void Backend::WriteStdout(const std::string& text) {
  // The text is both kept for the run and echoed at once.
  stdout_ += text;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void Backend::Exit(int code) {
  // onExit may replace the status. The streams are flushed by hand because _exit skips them.
  if (onExit) code = onExit(code);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

// ---------------------------------------------------------------------------------------------
// Files

bool Backend::Present(const char* name) {
  // A file is present unless the environment lists it as missing, matched with SameFile.
  for (const std::string& missing : env_.missingFiles)
    if (SameFile(missing, name)) return false;
  return true;
}

void Backend::SetSlowRead(const SlowFile& slow) {
  // Settings are appended, so a later setting for the same file overrides an earlier one in
  // AfterRead.
  env_.slowFiles.push_back(slow);
}

// The latest setting that names the file holds.
void Backend::AfterRead(const char* name) {
  for (auto slow = env_.slowFiles.rbegin(); slow != env_.slowFiles.rend(); ++slow)
    if (SameFile(slow->name, name)) {
      // A delay of 0 in the latest matching setting removes the slowdown for that file.
      if (slow->ms == 0) return;
      Tick();
      AdvanceTo(now_ + slow->ms * kMs);
      return;
    }
}

}  // namespace headless
