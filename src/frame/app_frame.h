// The application frame: start-up order and the window procedure. The pump, present pacing and
// the fatal exit are process-wide services (platform/app_services.h).
#pragma once

#include <cstdint>

#include "platform/app_services.h"
#include "platform/host/host.h"

// The main window; the symboliser takes the program's load displacement from its address.
extern host::Window* AppWin;
extern uint16_t soundAvailable;
extern uint32_t introMovieAvailable;
extern uint32_t menuResult;

// Installs the window procedure, the device resume, the repaint and the exit's releases into the
// process-wide services (WinMain does it first; tests that pump messages do it too).
void InstallAppFrameHooks();
void OnDisplayReady();
int GameWindowProc(const host::WinMsg& msg);
