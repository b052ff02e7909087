// Start-up order, the window procedure, and what the process-wide services call up to.
#include "frame/app_frame.h"

#include "audio/sound_output.h"
#include "draw/sprites.h"
#include "frame/configuration.h"
#include "frame/diagnostics.h"
#include "frontend/main_menu.h"
#include "frontend/movie_player.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/common/paths.h"
#include "platform/host/common/process_lock.h"
#include "platform/input.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"
#include "session/game_init.h"
#include "world/interaction.h"

#include <cstring>

host::Window* AppWin = nullptr;
// 1 when SoundInit returned 0. The value is also copied into config.soundAvailable.
uint16_t soundAvailable = 0;
uint32_t introMovieAvailable = 0;
// The main menu's last answer. The value 1 ends the program's loop; any other value starts a game
// session first.
uint32_t menuResult = 0;

namespace {

host::Window& Win() {
  return *host::Get().window;
}

// Devices stop and resume together, in the orders the window events need.
void SuspendDevices(bool clockFirst) {
  // Deactivation pauses the clock before input and sound. Entering a menu or a move or size loop
  // pauses it after them. ResumeDevices always restarts the clock last.
  if (clockFirst) PauseFrameClock(0);
  SetInputActive(0);
  PauseAllSound();
  if (!clockFirst) PauseFrameClock(0);
}

// What a fatal exit releases, in this order.
void ReleaseForExit() {
  SoundShutdown();
  StopAllTimers();
  CloseAllPaks();
}

void ResumeDevices() {
  SetInputActive(1);
  ResumeAllSound();
  PauseFrameClock(1);
}

// Puts the whole picture on screen again after the display was away.
// A movie that plays paints its own frame; otherwise the sprites make the picture.
void RepaintScreen() {
  if (RedrawMovieFrame() == 1) RedrawAll(0);
}

}  // namespace

void InstallAppFrameHooks() {
  // The window procedure and the three local hooks go to the process-wide services. The file layer
  // gets the sound pause, resume and shutdown separately.
  InstallAppServices({GameWindowProc, ResumeDevices, RepaintScreen, ReleaseForExit});
  fileLayerSound = {PauseAllSound, ResumeAllSound, SoundShutdown};
}

int WinMain() {
  // 1. A second instance leaves at once, silently, before any window exists.
  if (!host::AcquireInstanceLock(host::Get().instanceLockPath)) return 1;
  InstallAppFrameHooks();
  AfterPresentHook = NoPresentHook;
  ReadConfiguration();
  // These replace the data root and media root that ReadConfiguration derived from the registry.
  // Every game path then starts at the working directory: GamePath("MOVIES\\INTRO.AVX") becomes
  // ".\\MOVIES\\INTRO.AVX".
  std::strcpy(dataRoot, ".\\");
  std::strcpy(config.mediaRoot, ".\\");
  AppWin = &Win();
  AppWin->Create("Rook Vantell");
  InstallCrashFilter();
  StartFrameClock(PumpMessages);
  InitInput(PumpMessages);
  CreateKeyboard();
  // SoundInit reports success with 0, which becomes 1 here.
  soundAvailable = SoundInit(PumpMessages, 44100) == 0 ? 1 : 0;
  config.soundAvailable = soundAvailable;
  // The options saved last time: the option page only flips them, so they start as stored.
  SetReverseStereo(config.RevStereoOnOff);
  SetSurround(config.SurroundOnOff);
  Win().Show();
  appFrame.gameCursorInside = 1;
  InitDisplay(OnDisplayReady);
  // Windowed mode depends on inWindow, which comes from the registry or from the command-line
  // override that ReadConfiguration applies.
  SetupDisplay(inWindow ? kDisplayWindowed : kDisplayFullScreen, 640, 480, 16, kBufferWidth,
               kBufferHeight, 0);
  introMovieAvailable = host::FileReadable(GamePath("MOVIES\\INTRO.AVX")) ? 1 : 0;
  RunCrashTest();  // a test hook: faults here only when the environment asks for it
  // The menu shows again after each game session. CursorPainter is installed after every menu, so
  // sessions run with it; NoPresentHook is put back only once the loop ends.
  do {
    menuResult = static_cast<uint32_t>(MainMenu(soundAvailable, PumpMessages));
    AfterPresentHook = CursorPainter;
    if (menuResult != 1) StartGameSession();
  } while (menuResult != 1);
  // The shutdown runs in this order: present hook, instance lock, display, input, then timers.
  AfterPresentHook = NoPresentHook;
  host::ReleaseInstanceLock();
  ReleaseDisplay();
  ReleaseInput();
  StopAllTimers();
  return 0;
}

// Passed to InitDisplay as its callback. It measures the refresh rate before the first repaint.
void OnDisplayReady() {
  MeasureRefreshRate();
  RepaintScreen();
}

int GameWindowProc(const host::WinMsg& m) {
  using host::Msg;
  switch (m.msg) {
    case Msg::Destroy:
      Win().PostQuit();
      return 0;
    case Msg::Size:
      // Minimizing clears the flags without calling SuspendDevices; only the Activate and menu or
      // move messages pause the devices.
      if (m.wParam == host::kSizeMinimized || m.wParam == host::kSizeMaxHide) {
        appFrame.active = 0;
        appFrame.visible = 0;
      } else {
        appFrame.visible = 1;
        appFrame.active = 1;
        // Restoring marks a resume as pending as well as setting the window active and visible.
        appFrame.resumePending = 1;
      }
      return 0;
    case Msg::Activate:
      if (m.wParam == host::kWaInactive) {
        // Devices are paused only on the change from active, so a repeated deactivation does not
        // pause them twice.
        if (appFrame.active) SuspendDevices(true);
        appFrame.active = 0;
      } else {
        appFrame.active = 1;
        appFrame.resumePending = 1;
      }
      return 0;
    case Msg::Paint:
      if (display.state != 0 && appFrame.visible) PresentIfDue();
      return 0;
    case Msg::EraseBackground:
      if (!IsWindowed() && !appFrame.visible) PresentIfDue();
      return 1;
    case Msg::SetCursor:
      // The system cursor follows chooserOpen while the game cursor is inside an active window, or
      // at any time in full screen. Otherwise it is always shown.
      if ((appFrame.gameCursorInside && appFrame.active) || !IsWindowed())
        Win().SetSystemCursorVisible(appFrame.chooserOpen);
      else
        Win().SetSystemCursorVisible(true);
      return 1;
    case Msg::DisplayChange:
      // The state changes from 1 to 100 only while the window is visible. Any other state is left
      // as it is.
      if (display.state == 1 && appFrame.visible) display.state = 100;
      return 1;
    case Msg::NcLButtonDown:
      appFrame.resumePending = 1;
      // A click on the frame also marks a resume as pending, then pauses devices like a menu or
      // move loop.
      [[fallthrough]];
    case Msg::EnterMenuLoop:
    case Msg::EnterSizeMove:
      if (appFrame.active) SuspendDevices(false);
      return 0;
    case Msg::NcLButtonUp:
    case Msg::ExitMenuLoop:
    case Msg::ExitSizeMove:
      if (!appFrame.active) ResumeDevices();
      return 0;
    case Msg::MouseMove:
      // mouseX and mouseY add the display's view offset. The client-area position is kept
      // separately.
      input.mouseX = m.x + display.viewX;
      input.mouseY = m.y + display.viewY;
      input.mouseClientX = m.x;
      input.mouseClientY = m.y;
      return 0;
    case Msg::LButtonDown:
      // The buttons share one mask: left 1, right 2, middle 4. A release keeps the other two bits,
      // so left up masks with 6.
      input.mouseButtons = input.mouseButtons | 1;
      input.leftButton = 1;
      return 0;
    case Msg::LButtonUp:
      input.mouseButtons = input.mouseButtons & 6;
      input.leftButton = 0;
      return 0;
    case Msg::RButtonDown:
      input.mouseButtons = input.mouseButtons | 2;
      // rightButton and middleButton hold their mask bits, 2 and 4, rather than 1.
      input.rightButton = 2;
      return 0;
    case Msg::RButtonUp:
      input.mouseButtons = input.mouseButtons & 5;
      input.rightButton = 0;
      return 0;
    case Msg::MButtonDown:
      input.mouseButtons = input.mouseButtons | 4;
      input.middleButton = 4;
      return 0;
    case Msg::MButtonUp:
      input.mouseButtons = input.mouseButtons & 3;
      input.middleButton = 0;
      return 0;
    case Msg::Quit:
      return 0;
  }
  return 0;
}
