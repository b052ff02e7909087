// The macro interpreter: one command per running macro and frame, blocks, waits and the
// commands that control macros.
#pragma once

extern int lastActivated;  // the macro last activated by name, -1 when none was found

// Starts the first unblocked macro of that name from its first command; false when none.
bool ActivateMacro(const char* name);
void RunMacroStep(int m);
// Steps every active, runnable macro once, in row order, unless the scripts are paused.
void RunMacrosForFrame();
void RunMacroToEnd(const char* name);
// An action that macro m started has ended.
void ActionEnded(int m);
// Stops every running out-macro but the one spared and starts its destructor.
void InterruptOutMacros(int spare);
// Scene start: no macro runs, none waits, none is blocked.
void ResetMacroStates();
// Some active macro is not unlocked: the player has no control.
bool SomeMacroLocks();
// Some macro's TAKE handed the control to the player since it last stepped.
bool SomeMacroTookThisFrame();
