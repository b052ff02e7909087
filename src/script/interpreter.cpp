// The macro interpreter (the compiled macros arrive with the compiler; until then no scene has
// a macro to run).
#include "script/interpreter.h"

int lastActivated = -1;

bool ActivateMacro(const char*) {
  lastActivated = -1;
  return false;
}
void RunMacroStep(int) {}
void RunMacrosForFrame() {}
void RunMacroToEnd(const char* name) { ActivateMacro(name); }
void ActionEnded(int) {}
void InterruptOutMacros(int) {}
void ResetMacroStates() {}
bool SomeMacroLocks() { return false; }
bool SomeMacroTookThisFrame() { return false; }
