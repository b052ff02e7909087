// The macro interpreter: one command per running macro and frame, blocks, waits and the
// commands that control macros.
#pragma once

#include <array>
#include <cstdint>

#include "script/macros.h"
#include "world/scene.h"

extern int lastActivated;  // the macro last activated by name, -1 when none was found

// Starts the first unblocked macro of that name from its first command; false when none.
bool ActivateMacro(const char* name);
void RunMacroStep(int m);
// Steps every active, runnable macro once, in row order, unless the scripts are paused.
void RunMacrosForFrame();
// Runs the macro to its end (PRE); a macro that would never end is stopped after
// kMostStepsToEnd steps.
void RunMacroToEnd(const char* name);
constexpr int kMostStepsToEnd = 100000;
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

// --- For the command families ------------------------------------------------------------

// Executes one command of macro m. A command that must repeat sets the macro's pc back by one.
using CommandHandler = void (*)(int m, Command& command);
// The dispatch table, one handler per code.
extern std::array<CommandHandler, code::kCodes> commandHandlers;

// The command of macro m runs again in the next frame (a wait).
void RepeatCommand(int m);
// A command of macro m started an action it owns (a walk, an insertion, an anima, a turn): the
// macro runs on only once ActionEnded has come for every such action it waits for.
void StartCountedAction(int m);
// The flag "-" after a starting command makes its macro wait.
void SuspendOnFlag(int m, char flag);
// A talk or a dialogue that macro m waits for has ended.
void ResumeMacro(int m);

// The macro whose TAKE is in progress (-1: none); running past its end ends the take.
extern int takeOwner;

// ACTIVEMACROANIMA: the registrations, per anima and stream frame, of a macro and the REC track
// the anima must be on.
constexpr int kAnimaFrameNames = kMacroSlots;
struct AnimaFrameActivations {
  int16_t name[kMaxAnimas][kMaxAnimaFrames];  // index into names, -1 for none
  int16_t track[kMaxAnimas][kMaxAnimaFrames];
  char names[kAnimaFrameNames][kCommandTextSize];
  int nameCount = 0;
};
extern AnimaFrameActivations animaFrameActivations;
// A streamed anima is about to show a frame of its stream on its current track: the macro
// registered there, if any, starts. Answers whether one was registered and started.
bool ActivateAnimaFrameMacro(int anima, int frame, int currentTrack);
