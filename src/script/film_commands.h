// The script's film commands: RUNFILM, RUNFILMP and RUNGLOBALFILMP.
#pragma once

#include "script/macros.h"

// Closes the cursor-mode selector when it is open; the session installs it (none: nothing).
extern void (*closeSelectorHook)();

void RunFilmCommand(int m, Command& c);
void RunFilmPCommand(int m, Command& c);
void RunGlobalFilmPCommand(int m, Command& c);
