// Process-wide services every layer may call: the message pump with its present pacing, the
// present hooks and the fatal exit. They know nothing of the game above them; the start-up code
// installs what they call up to (the window procedure, the device resume, the repaint and what a
// fatal exit releases).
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
  // The savegame chooser is open (main thread only): the system's arrow cursor shows over the
  // game. The choosers set it, the menus clear it once the chooser has closed.
  bool chooserOpen = false;
};
extern AppFrameState appFrame;

// The calls up that the start-up code installs; a missing one does nothing.
struct AppServiceHooks {
  int (*windowProc)(const host::WinMsg& msg) = nullptr;  // every message the pump takes
  void (*resumeDevices)() = nullptr;   // the window is back: input, sound and clock run again
  void (*repaintScreen)() = nullptr;   // the whole picture again after the display was away
  void (*releaseForExit)() = nullptr;  // FatalExit: sound, timers and archives, in this order
};
void InstallAppServices(const AppServiceHooks& hooks);

extern void (*AfterPresentHook)();  // runs after every present of a game (the cursor painter)
void NoPresentHook();
extern uint32_t refreshRate;
extern uint32_t ticksPerRefresh;
extern uint64_t lastPresent;

// Takes the window's messages and presents when a refresh is due; while the window is inactive
// it does not return. Re-entry returns at once. Answers 1 once the program is to quit.
int PumpMessages();
int PresentIfDue();
void MeasureRefreshRate();
// Releases what the start-up code installed, prints the text as one line and ends the program
// with exit code 1.
[[noreturn]] void FatalExit(const char* text);
// One line on the game's standard output, for what was refused or played in part.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
