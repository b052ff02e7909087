// The one seam between the engine and the operating system: small interfaces, two backends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program above the host layer, which the host's main functions run once their backend is
// installed; the start-up code defines it.
int WinMain();

namespace host {

struct WallTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// ---------------------------------------------------------------------------------------------
// Clock: monotonic nanoseconds, sleeping, idling and the local wall clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t Now() = 0;  // monotonic, nanoseconds
  uint64_t Frequency() const { return 1000000000ull; }
  virtual void SleepMs(uint32_t ms) = 0;
  // Called by the message pump when a pass found nothing to do; lets time pass briefly.
  virtual void IdleYield() = 0;
  virtual WallTime LocalTime() = 0;
};

// ---------------------------------------------------------------------------------------------
// Timers: periodic callbacks that all run serially on one timer thread, and worker threads that
// run a step function until it asks to end.
using PeriodicFn = void (*)(uintptr_t user);
constexpr int kWorkerExit = -1;
using WorkerStepFn = int (*)(uintptr_t user);  // returns the sleep in ms, or kWorkerExit

class Timers {
 public:
  virtual ~Timers() = default;
  virtual int StartPeriodic(uint32_t periodMs, PeriodicFn fn, uintptr_t user) = 0;  // 0 = failed
  virtual void KillPeriodic(int id) = 0;
  virtual int StartWorker(WorkerStepFn step, uintptr_t user) = 0;  // 0 = failed
};

// ---------------------------------------------------------------------------------------------
// Window and its messages. The codes follow the classic window-message model the frame expects.
enum class Msg : uint16_t {
  Quit,  // the message loop's end: delivered after PostQuit
  Destroy,
  Size,      // wParam: kSizeRestored / kSizeMinimized / kSizeMaxHide
  Activate,  // wParam: kWaInactive / kWaActive / kWaClickActive
  Paint,
  EraseBackground,
  SetCursor,
  DisplayChange,
  NcLButtonDown,
  NcLButtonUp,
  EnterMenuLoop,
  ExitMenuLoop,
  EnterSizeMove,
  ExitSizeMove,
  MouseMove,  // x, y: client coordinates
  LButtonDown,
  LButtonUp,
  RButtonDown,
  RButtonUp,
  MButtonDown,
  MButtonUp,
};
constexpr uint32_t kSizeRestored = 0, kSizeMinimized = 1, kSizeMaxHide = 4;
constexpr uint32_t kWaInactive = 0, kWaActive = 1, kWaClickActive = 2;

struct WinMsg {
  Msg msg = Msg::Paint;
  uint32_t wParam = 0;
  int32_t x = 0, y = 0;
};

struct DesktopInfo {
  int width = 1024, height = 768;
  int depth = 16;  // effective colour depth the display code sees
  int refreshHz = 60;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual bool Create(const char* title) = 0;
  // Shows the window; a window that never hears of its focus is treated as activated.
  virtual void Show() = 0;
  virtual bool NextEvent(WinMsg& out) = 0;  // false when the queue is empty
  virtual void PostQuit() = 0;
  virtual void SetSystemCursorVisible(bool visible) = 0;
  virtual bool CursorInClient() = 0;  // safe from any thread
  virtual void PostSetCursor() = 0;   // safe from any thread
  virtual DesktopInfo Desktop() = 0;
};

// ---------------------------------------------------------------------------------------------
// Video: puts the visible 640x480 part of the 16-bit back buffer on screen.
constexpr int kViewWidth = 640, kViewHeight = 480;

struct DeviceDesc {
  char driverName[128] = {};
  char description[128] = {};
};
struct ModeDesc {
  int width = 0, height = 0, bitsPerPixel = 0, refreshRate = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};
enum class PresentResult { Ok, NotActive, WrongMode, SurfaceLost, Failed };

class Video {
 public:
  virtual ~Video() = default;
  virtual int EnumerateDevices(DeviceDesc* out, int max) = 0;
  virtual int EnumerateModes(int device, ModeDesc* out, int max) = 0;
  // The value white reads back as from the desktop's pixel memory (0xFFFF on 5-6-5, 0x7FFF on
  // 5-5-5, 0xFFFFFF on 24 or 32 bits, 0xFF on 8), or -1 when there is no desktop to probe.
  virtual int64_t ProbeWhite() = 0;
  virtual bool Setup(bool windowed, bool use555) = 0;
  // pixels: top-left of the 640x480 view, pitchPixels apart; 5-6-5, or 5-5-5 when set up so.
  virtual PresentResult Present(const uint16_t* pixels, int pitchPixels, bool waitVBlank) = 0;
  virtual bool Restore() = 0;  // after SurfaceLost
  virtual void Release() = 0;
  virtual uint64_t MeasureVBlankTicks() = 0;  // one refresh period, in clock nanoseconds
};

// ---------------------------------------------------------------------------------------------
// Keyboard: a buffered device of physical key transitions in PC key codes.
struct KeyEvent {
  uint8_t code = 0;  // PC (set 1, extended = 0x80 +) key code
  uint8_t data = 0;  // 0x80 pressed, 0 released
};
enum class KbResult { Ok, NotAcquired, InputLost };
constexpr uint32_t kKeyBufferSize = 16;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool CreateDevice() = 0;  // false: no keyboard device
  virtual void ReleaseDevice() = 0;
  virtual bool Acquire() = 0;
  virtual void Unacquire() = 0;
  // peek: count what is buffered without taking it (buf may be null). n: capacity in, count out.
  virtual KbResult GetData(KeyEvent* buf, uint32_t& n, bool peek) = 0;
  // The character the layout gave the latest press of this key code, in the dialog code page.
  virtual uint8_t CharForLastPress(uint8_t code) = 0;
};

// ---------------------------------------------------------------------------------------------
// Audio: a device opened once at 16-bit stereo, and a few sound buffers that a software mixer
// plays into it. A buffer is a ring of 16-bit PCM that loops while it plays, with a play cursor
// moving at its own frequency, and the volume, pan and frequency controls it was created with.
constexpr uint32_t kCtrlVolume = 1, kCtrlPan = 2, kCtrlFrequency = 4;
constexpr int32_t kSilentCentibels = -10000;  // volume and pan in hundredths of a decibel

struct SoundBufferDesc {
  bool primary = false;  // the device's own buffer: no data, playing it does nothing
  int channels = 1;      // 1 or 2
  uint32_t frequency = 22050;
  uint32_t bytes = 0;  // ring size
  uint32_t controls = 0;
};

// The outcomes a buffer operation reports; the failures follow the classic sound-buffer errors.
enum class SoundResult {
  Ok,
  BufferLost,
  InvalidCall,
  InvalidParam,
  PrioLevelNeeded,
  ControlUnavailable,  // the buffer was created without that control; nothing changed
};

// A locked part of a ring: up to two regions when it runs over the ring's end.
struct SoundRegions {
  uint8_t* first = nullptr;
  uint32_t firstBytes = 0;
  uint8_t* second = nullptr;
  uint32_t secondBytes = 0;
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual bool Open(int sampleRate) = 0;  // false: the game runs silent
  virtual void Close() = 0;
  // A handle, or 0 when no buffer could be made. A released handle is never valid again.
  virtual int CreateBuffer(const SoundBufferDesc& desc) = 0;
  virtual void ReleaseBuffer(int buffer) = 0;
  // What is written into the regions reaches the ring at Unlock.
  virtual SoundResult Lock(int buffer, uint32_t offset, uint32_t bytes, SoundRegions& out) = 0;
  virtual SoundResult Unlock(int buffer, const SoundRegions& regions) = 0;
  virtual SoundResult Restore(int buffer) = 0;
  virtual SoundResult Play(int buffer) = 0;  // looping, from the play cursor
  virtual SoundResult Stop(int buffer) = 0;  // the play cursor stays where it is
  virtual bool IsPlaying(int buffer) = 0;
  virtual SoundResult GetPosition(int buffer, uint32_t& playBytes) = 0;
  virtual SoundResult SetPosition(int buffer, uint32_t playBytes) = 0;
  virtual SoundResult SetVolume(int buffer, int32_t centibels) = 0;  // -10000..0
  virtual SoundResult SetPan(int buffer, int32_t centibels) = 0;     // -10000 left..10000 right
  virtual SoundResult SetFrequency(int buffer, uint32_t hz) = 0;
  // One event of the game's sound channels, for backends that keep a trace (the headless one
  // writes sound.log); the others ignore it.
  virtual void Trace(const char* line) { (void)line; }
};

// ---------------------------------------------------------------------------------------------
// Dialogs of the system.
enum class BoxButtons { Ok, OkCancel, RetryCancel, YesNo };
constexpr int kIdOk = 1, kIdCancel = 2, kIdRetry = 4, kIdYes = 6, kIdNo = 7;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Text and caption in the dialog code page; returns the button's id.
  virtual int MessageBox(const char* text, const char* caption, BoxButtons buttons) = 0;
  // The crash report, shown from inside the crash handler: a box with OK unless the backend
  // has a better place for it.
  virtual void ShowCrashReport(const char* text, const char* caption) {
    MessageBox(text, caption, BoxButtons::Ok);
  }
  // The savegame chooser: a file to open, or to save, starting in the folder `folder` (a game
  // path), titled `title` (dialog code page), showing the files "*.EXT" for `ext` ("SAV") with
  // any case of the extension. The open chooser takes only an existing file, the save chooser a
  // name in a folder that exists. True with the chosen file-system path in `out`; false when the
  // player cancels. A backend without a chooser answers cancel.
  virtual bool ChooseFile(bool save, const char* title, const char* folder, const char* ext,
                          std::string& out) {
    (void)save, (void)title, (void)folder, (void)ext, (void)out;
    return false;
  }
  // A box with a button for each label; the chosen button's index, or -1 when the box is
  // closed without a choice (or cannot be shown).
  virtual int ChooseButton(const char* text, const char* caption,
                           const std::vector<std::string>& labels) {
    (void)text, (void)caption, (void)labels;
    return -1;
  }
  // A press the backend already holds for the game's own choice box (a scripted run queues
  // them): the index of the label pressed, -1 for a press on none of them (the box closes),
  // or kNoScriptedPress when the player is to choose.
  static constexpr int kNoScriptedPress = -2;
  virtual int ScriptedPress(const char* title, const std::vector<std::string>& labels) {
    (void)title, (void)labels;
    return kNoScriptedPress;
  }
};

// ---------------------------------------------------------------------------------------------
// The process: standard output and its end.
class Process {
 public:
  virtual ~Process() = default;
  virtual void WriteStdout(const std::string& text) = 0;
  // Flushes what the backend records and ends the process at once, without static destructors.
  [[noreturn]] virtual void Exit(int code) = 0;
};

// What a test backend makes of the game's plain files: some may be missing, and reading some
// may take time. Names are the game's own, as it opened them. The real backends have none.
class FileWatch {
 public:
  virtual ~FileWatch() = default;
  // False: the file is missing, whatever the disk holds.
  virtual bool Present(const char* name) = 0;
  // After each read of the file: the read took as long as the backend says.
  virtual void AfterRead(const char* name) = 0;
};

// The backend chosen at link time, installed by main().
struct Host {
  Clock* clock = nullptr;
  Timers* timers = nullptr;
  Window* window = nullptr;
  Video* video = nullptr;
  Keyboard* keyboard = nullptr;
  Audio* audio = nullptr;
  Dialogs* dialogs = nullptr;
  Process* process = nullptr;
  FileWatch* files = nullptr;    // none: every file is what the disk says
  std::string registryPath;      // the registry file of this run
  std::string instanceLockPath;  // the single-instance lock of this run
  // The file-system folder of this run's savegames; empty: the data root's "SAVEGAME".
  std::string savegameFolder;
  // From the command line: window or full screen for this run only, whatever "InWindow" says.
  std::optional<bool> inWindowOverride;
};

Host& Get();
void Install(const Host& h);

}  // namespace host
