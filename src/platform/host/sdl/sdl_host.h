// The real backend on SDL2: window, events, presenting, keyboard, audio device and dialogs.
#pragma once

#include <SDL.h>

#include <atomic>
#include <deque>
#include <optional>

#include "platform/host/common/keymap.h"
#include "platform/host/common/sound_mixer.h"
#include "platform/host/common/view_copy.h"
#include "platform/host/host.h"
#include "platform/host/sdl/thread_timers.h"

namespace sdlhost {

// The program started with this option, a caption and a text only shows the crash report's box.
constexpr const char* kCrashBoxOption = "--crash-box";

// The audio device: 44100 Hz stereo 16-bit, its callback running the shared mixer.
class SdlAudio final : public host::SoundMixer {
 public:
  bool Open(int sampleRate) override;
  void Close() override;

 private:
  SDL_AudioDeviceID device_ = 0;
};

class SdlHost final : public host::Clock,
                      public host::Window,
                      public host::Video,
                      public host::Keyboard,
                      public host::Dialogs,
                      public host::Process {
 public:
  // scale: the window's integer scale, or 0 to take it from the registry or the desktop.
  // inWindow: window or full screen for this run, whatever the registry says.
  void Install(int scale, std::optional<bool> inWindow = std::nullopt);

  // --- host::Clock ---
  uint64_t Now() override;
  void SleepMs(uint32_t ms) override;
  void IdleYield() override;
  host::WallTime LocalTime() override;
  // --- host::Window ---
  bool Create(const char* title) override;
  void Show() override;
  bool NextEvent(host::WinMsg& out) override;
  void PostQuit() override { queue_.push_back({host::Msg::Quit, 0, 0, 0}); }
  void SetSystemCursorVisible(bool visible) override;
  bool CursorInClient() override { return cursorInClient_.load(std::memory_order_relaxed); }
  void PostSetCursor() override;
  host::DesktopInfo Desktop() override;
  // --- host::Video ---
  int EnumerateDevices(host::DeviceDesc* out, int max) override;
  int EnumerateModes(int device, host::ModeDesc* out, int max) override;
  int64_t ProbeWhite() override;
  bool Setup(bool windowed, bool use555) override;
  host::PresentResult Present(const uint16_t* pixels, int pitchPixels, bool waitVBlank) override;
  bool Restore() override;
  void Release() override;
  uint64_t MeasureVBlankTicks() override;
  // --- host::Keyboard ---
  bool CreateDevice() override { return true; }
  void ReleaseDevice() override {}
  bool Acquire() override { return keys_.Acquire(); }
  void Unacquire() override { keys_.Unacquire(); }
  host::KbResult GetData(host::KeyEvent* buf, uint32_t& n, bool peek) override {
    return keys_.GetData(buf, n, peek);
  }
  uint8_t CharForLastPress(uint8_t code) override { return keys_.CharForLastPress(code); }
  // --- host::Dialogs ---
  int MessageBox(const char* text, const char* caption, host::BoxButtons buttons) override;
  int ChooseButton(const char* text, const char* caption,
                   const std::vector<std::string>& labels) override;
  // FLTK's file chooser as a modal dialog of the game window (file_chooser.h).
  bool ChooseFile(bool save, const char* title, const char* folder, const char* ext,
                  std::string& out) override;
  // The crashed process may hold the window system's locks: a fresh copy of the program shows
  // the box, and this one waits until it is closed.
  void ShowCrashReport(const char* text, const char* caption) override;
  // That copy's work; returns its exit code.
  static int RunCrashBox(const char* caption, const char* text);
  // --- host::Process ---
  void WriteStdout(const std::string& text) override;
  [[noreturn]] void Exit(int code) override;

 private:
  void Translate(const SDL_Event& e);
  void TranslateWindowEvent(const SDL_WindowEvent& w);
  void TranslateKey(const SDL_KeyboardEvent& k);
  void ToggleFullScreen();
  void SetFullScreen(bool on);
  bool CreateTexture();
  void SaveScreenshot();
  void RepaintLast();
  bool DrainWhileChooserOpen();
  void BackFromChooser();
  int ChooseScale();

  ThreadTimers timers_;
  host::KeyboardBuffer keys_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect windowed_{0, 0, 0, 0};  // the window's place and size before full screen
  SdlAudio audio_;
  uint32_t setCursorEvent_ = 0;
  std::deque<host::WinMsg> queue_;
  std::atomic<bool> cursorInClient_{true};
  bool shown_ = false;
  bool fullScreen_ = false;
  bool use555_ = false;
  bool lastKeyWasRepeat_ = false;
  bool surfaceLost_ = false;
  bool quitDuringChooser_ = false;
  const uint16_t* lastView_ = nullptr;  // the view of the last present, for screenshots
  int lastPitch_ = 0;
  host::ViewCopy onScreen_;  // what the window shows; a present of the same picture is skipped
  int idlePasses_ = 0;
  int scale_ = 0;
};

}  // namespace sdlhost
