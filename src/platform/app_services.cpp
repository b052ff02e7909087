// The message pump, present pacing and the fatal exit.
#include "platform/app_services.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/common/process_lock.h"

AppFrameState appFrame;
void (*AfterPresentHook)() = NoPresentHook;
// 120 until MeasureRefreshRate runs.
uint32_t refreshRate = 120;
// While 0, PresentIfDue presents as soon as any tick has passed.
uint32_t ticksPerRefresh = 0;
uint64_t lastPresent = 0;

namespace {

AppServiceHooks hooks;
bool presentedThisCall = false;  // PresentIfDue really presented: the pump pass was not idle

host::Window& Win() {
  return *host::Get().window;
}

}  // namespace

void InstallAppServices(const AppServiceHooks& installed) {
  hooks = installed;
}

void NoPresentHook() {}

// A nested call, e.g. from windowProc, returns at once because of pumping. The result is 1 once a
// quit was requested.
int PumpMessages() {
  if (appFrame.quitRequested || appFrame.pumping) return static_cast<int>(appFrame.quitRequested);
  appFrame.pumping = 1;
  for (;;) {
    host::WinMsg msg;
    bool dispatched = Win().NextEvent(msg);
    if (dispatched) {
      if (msg.msg == host::Msg::Quit) {
        appFrame.quitRequested = 1;
        FatalExit("OK. Bye!");
      }
      if (hooks.windowProc) hooks.windowProc(msg);
    }
    // While active, events are drained until PresentIfDue returns 0; an idle pass yields instead.
    // While inactive the loop never leaves, sleeping 10 ms per pass, and windowed it keeps
    // presenting.
    if (appFrame.active) {
      if (PresentIfDue() == 0) {
        if (!dispatched && !presentedThisCall) host::Get().clock->IdleYield();
        break;
      }
      host::Get().clock->SleepMs(10);
    } else {
      if (IsWindowed()) PresentIfDue();
      host::Get().clock->SleepMs(10);
    }
  }
  // Devices come back only after reactivation; fullscreen also needs a repaint.
  if (appFrame.resumePending && appFrame.active) {
    if (hooks.resumeDevices) hooks.resumeDevices();
    appFrame.resumePending = 0;
    if (!IsWindowed() && hooks.repaintScreen) hooks.repaintScreen();
  }
  appFrame.pumping = 0;
  return static_cast<int>(appFrame.quitRequested);
}

int PresentIfDue() {
  presentedThisCall = false;
  // 1 makes the pump sleep and retry.
  if (display.presenting) return 1;
  uint64_t now = ReadTimeStamp();
  int result = 0;
  // Unsigned tick difference; with 1e9 ticks per second at 120 Hz, presents are at least 8,333,333
  // ticks apart. State 100 presents at once.
  if (now - lastPresent > ticksPerRefresh || display.state == 100) {
    result = Present(IsWindowed() ? 1 : 0);
    lastPresent = now;
    presentedThisCall = true;
  }
  if (result != 0 && display.state == 100) result = Present(0);
  return result;
}

// A rate counts only when three measurements agree, at most 10 tries. It is rounded down to a
// multiple of 5: 1e9 / 16,683,350 ticks gives 59, then 55. Zero or above 400 falls back to 120.
void MeasureRefreshRate() {
  refreshRate = 120;
  // With no known frequency, ticks are taken as nanoseconds.
  uint64_t freq = frameClock.timeStampFrequency ? frameClock.timeStampFrequency : 1000000000ull;
  for (int attempt = 0; attempt < 10; ++attempt) {
    uint64_t rate[3];
    for (uint64_t& r : rate) {
      uint64_t ticks = MeasureVBlankTicks();
      r = ticks ? freq / ticks : 0;
    }
    if (rate[0] == rate[1] && rate[1] == rate[2]) {
      refreshRate = static_cast<uint32_t>(rate[0] > 0xFFFFFFFFull ? 0xFFFFFFFFull : rate[0]);
      break;
    }
  }
  refreshRate -= refreshRate % 5;
  if (refreshRate > 400 || refreshRate == 0) refreshRate = 120;
  ticksPerRefresh = static_cast<uint32_t>(freq / refreshRate);
  lastPresent = ReadTimeStamp();
}

// With releaseForExit set, it replaces StopAllTimers.
void FatalExit(const char* text) {
  host::ReleaseInstanceLock();
  if (hooks.releaseForExit)
    hooks.releaseForExit();
  else
    StopAllTimers();
  host::Get().process->WriteStdout(std::string(text) + "\n");
  host::Get().process->Exit(1);
  __builtin_unreachable();
}

void LogLine(const char* format, ...) {
  host::Process* process = host::Get().process;
  if (!process) return;
  // vsnprintf cuts longer lines to 199 characters.
  char line[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  process->WriteStdout(std::string(line) + "\n");
}
