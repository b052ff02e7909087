// The application frame: start-up order, the window procedure, the message pump and present
// pacing.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"
#include "platform/host/host.h"

struct AppFrameState {
  Shared<uint32_t> active{0};
  Shared<uint32_t> visible{0};
  Shared<uint32_t> resumePending{0};
  Shared<uint32_t> quitRequested{0};
  uint32_t pumping = 0;
  Shared<uint32_t> gameCursorInside{0};
};

extern AppFrameState appFrame;
// The main window; the symboliser takes the program's load displacement from its address.
extern host::Window* AppWin;
extern uint16_t soundAvailable;
extern uint32_t introMovieAvailable;
extern uint32_t menuResult;
extern void (*AfterPresentHook)();
extern uint32_t refreshRate;
extern uint32_t ticksPerRefresh;
extern uint64_t lastPresent;
// Set while the savegame chooser's system dialog is open: the arrow cursor shows then.
extern bool chooserOpen;

int WinMain();
int PumpMessages();
int PresentIfDue();
void MeasureRefreshRate();
void OnDisplayReady();
int GameWindowProc(const host::WinMsg& msg);
[[noreturn]] void FatalExit(const char* text);
void NoPresentHook();
