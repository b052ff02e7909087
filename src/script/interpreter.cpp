// The macro interpreter: the macro states, the step, blocks and waits, the control commands and
// the dispatch of every other command to its family.
#include "script/interpreter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "draw/text.h"
#include "platform/input.h"
#include "script/action_commands.h"
#include "script/click_commands.h"
#include "script/dialogue.h"
#include "script/film_commands.h"
#include "script/game_loop_state.h"
#include "script/hero_commands.h"
#include "script/scene_commands.h"
#include "script/shadow_commands.h"
#include "script/sound_commands.h"
#include "script/tool_commands.h"
#include "script/variables.h"
#include "script/walker_commands.h"
#include "world/clicks.h"
#include "world/interaction.h"
#include "world/walk_area.h"

// The macro that the last ActivateMacro call started, or -1 when no unblocked macro had the name;
// RunMacroToEnd reads it right after activating.
int lastActivated = -1;
// Set back to -1 when the macro it names runs past its end, and at each ResetMacroStates.
int takeOwner = -1;
// For each anima and frame, an index into its names and the track it needs; ACTIVEMACROANIMA fills
// it and ActivateAnimaFrameMacro reads it.
AnimaFrameActivations animaFrameActivations;

static_assert(kMacroNameSize == kMacroNameLength, "a delayed macro's name holds any macro name");

namespace {

// PAUSE holds its macro until LastChar returns this code.
constexpr uint8_t kEnterChar = 13;
// The macro whose step is running: a restart of it from inside its own step must not lose the
// first command to the step's final increase.
int steppingMacro = -1;

// Unchecked: every caller here passes an index that is already range-checked or found in the
// table.
Macro& M(int m) {
  return macroTables.macros[m];
}

void Repeat(int m) {
  RepeatCommand(m);
}

// Copies at most capacity - 1 characters and always terminates, so capacity must be at least 1; a
// 70-character name copied into 60 bytes keeps 59.
void CutCopy(char* dest, size_t capacity, const char* source) {
  size_t length = std::min(std::strlen(source), capacity - 1);
  std::memcpy(dest, source, length);
  dest[length] = 0;
}

int FindMacro(const char* name) {
  return FindMacroByName(name);
}

// --- Blocks -------------------------------------------------------------------------------

bool OpensBlock(int16_t c) {
  // Every conditional opens a block that one ENDIF closes, so SkipBlock counts all of them to pair
  // nested blocks.
  return c == code::kIf || c == code::kIff || c == code::kIfAnswer || c == code::kIfMouseXM ||
         c == code::kIfMouseXW;
}

// Moves pc to the ENDIF that closes the block opened at pc; the macro ends when its last
// command is passed first.
void SkipBlock(int m) {
  Macro& macro = M(m);
  // The macro's commands end at first + count, capped at the table's size.
  int end = std::min<int>(macro.first + macro.count, macroTables.commandCount);
  int depth = 1;
  // With IF A, IF B, ENDIF, ENDIF, the inner IF raises depth to 2 and only the second ENDIF brings
  // it to 0, so pc is left on the outer block's ENDIF.
  while (depth > 0) {
    // No closing ENDIF before the end: the macro stops, and pc is left on its last command so the
    // step's increase puts it just past the end.
    if (++macro.pc >= end) {
      macro.active = 0;
      macro.pc = static_cast<int16_t>(end - 1);
      return;
    }
    int16_t c = macroTables.commands[macro.pc].code;
    if (OpensBlock(c)) ++depth;
    if (c == code::kEndIf) --depth;
  }
}

// A true condition lets the next step run the block's first command; a false one moves pc to the
// matching ENDIF.
void ContinueIf(int m, bool condition) {
  if (!condition) SkipBlock(m);
}

void If(int m, Command& c) {
  ContinueIf(m, GetVariable(c.a) == c.b);
}

void Iff(int m, Command& c) {
  int16_t value = GetVariable(c.a);
  // c.b picks the test: 0 is greater than c.c, 1 is equal, 2 is less; any other c.b is false and
  // skips the block. With value 5, b 2 and c 7, 5 < 7 holds.
  bool holds = (c.b == 0 && value > c.c) || (c.b == 1 && value == c.c) || (c.b == 2 && value < c.c);
  ContinueIf(m, holds);
}

void IfAnswer(int m, Command& c) {
  if (c.a < 0 || c.a >= scene.groupCount) return;  // no such group: the command does nothing
  ContinueIf(m, scene.groups[c.a].lastAnswer == c.b);
}

// The x of the cursor's hot spot in scene coordinates.
void IfMouseXM(int m, Command& c) {
  // The block runs when the hot spot's x is at most c.a, so hotX 100 with a 100 runs it.
  ContinueIf(m, !(clicks.hotX > c.a));
}

void IfMouseXW(int m, Command& c) {
  // The block runs when the hot spot's x is at least c.a.
  ContinueIf(m, !(clicks.hotX < c.a));
}

// Reached only when the block ran; a skipped block leaves pc on this command, and the step's
// increase moves past it.
void EndIf(int, Command&) {}

// --- Waiting ------------------------------------------------------------------------------

void DoNothing(int m, Command& c) {
  Macro& macro = M(m);
  // waitCounter -1 means no wait is running. The first step loads c.a, and c.a of 0 or less passes
  // at once. With c.a 3, the command repeats three times and the macro moves on at the fourth
  // step, resetting the counter to -1.
  if (macro.waitCounter < 0) macro.waitCounter = c.a;
  if (macro.waitCounter < 1) {
    macro.waitCounter = -1;
  } else {
    Repeat(m);
    --macro.waitCounter;
  }
}

void WaitWhile(int m, Command& c) {
  // Holds the macro on this command for as long as the variable equals c.b.
  if (GetVariable(c.a) == c.b) Repeat(m);
}

bool AnimaInScene(int anima) {
  // Checked against both the scene's count and the array's size.
  return anima >= 0 && anima < scene.animaCount && anima < kMaxAnimas;
}

void WaitWhileAnima(int m, Command& c) {
  // An anima that is not in the scene does not hold the macro.
  if (AnimaInScene(c.a) && !scene.animas[c.a].stopped) Repeat(m);
}

void WaitToAnimaFrame(int m, Command& c) {
  // Holds the macro until the anima shows frame c.b.
  if (AnimaInScene(c.a) && scene.animas[c.a].currentFrame != c.b) Repeat(m);
}

void Pause(int m, Command&) {
  // Stops every other macro on each step; they stay stopped after the pause ends.
  for (int other = 0; other < macroTables.macroCount; ++other)
    if (other != m) M(other).active = 0;
  if (LastChar() != kEnterChar) Repeat(m);
}

// --- Macros -------------------------------------------------------------------------------

void ActiveMacro(int, Command& c) {
  ActivateMacro(c.text1);
}

void ActiveMacroAt(int, Command& c) {
  // Arms the frame loop's delayed macro with its counter at 0 and target c.a; a second command
  // replaces the first one's name and target.
  gameLoop.delayedMacroArmed = 1;
  gameLoop.delayedMacroFrames = 0;
  gameLoop.delayedMacroTarget = c.a;
  CutCopy(gameLoop.delayedMacroName, sizeof gameLoop.delayedMacroName, c.text1);
}

void ActiveMacroAnima(int, Command& c) {
  AnimaFrameActivations& t = animaFrameActivations;
  // An anima c.a or frame c.c out of range records nothing.
  if (c.a < 0 || c.a >= kMaxAnimas || c.c < 0 || c.c >= kMaxAnimaFrames) return;
  int name = 0;
  while (name < t.nameCount && std::strcmp(t.names[name], c.text1) != 0) ++name;
  if (name == t.nameCount) {
    if (t.nameCount == kAnimaFrameNames) return;  // more names than macros: none can be one
    CutCopy(t.names[t.nameCount++], kCommandTextSize, c.text1);
  }
  // A later command for the same anima and frame replaces the earlier binding.
  t.name[c.a][c.c] = static_cast<int16_t>(name);
  t.track[c.a][c.c] = c.b;
}

void DeactiveMacro(int, Command& c) {
  int target = FindMacro(c.text1);
  // An unknown name does nothing.
  if (target >= 0) M(target).active = 0;
}

void DeactiveSelf(int m, Command&) {
  M(m).active = 0;
}

void ReactiveSelf(int m, Command&) {
  // One before first: the step's increase after this handler lands pc on the first command, so the
  // macro starts over on its next step. Pending actions are dropped, but the suspended flag is
  // left as it is.
  M(m).pc = static_cast<int16_t>(M(m).first - 1);
  M(m).pendingActions = 0;
}

void SetBlocked(const char* name, uint8_t blocked) {
  // "ALL" sets every macro of the table. A blocked macro cannot be started by ActivateMacro, but
  // one that is already running keeps stepping.
  if (std::strcmp(name, "ALL") == 0) {
    for (int m = 0; m < macroTables.macroCount; ++m) M(m).blocked = blocked;
    return;
  }
  int target = FindMacro(name);
  if (target >= 0) M(target).blocked = blocked;
}

void BlockMacro(int, Command& c) {
  SetBlocked(c.text1, 1);
}

void UnblockMacro(int, Command& c) {
  SetBlocked(c.text1, 0);
}

void OutMacro(int m, Command&) {
  // An out-macro is also unlocked, so it does not count in SomeMacroLocks; InterruptOutMacros
  // stops it.
  M(m).outMacro = M(m).unlocked = 1;
}

void NormalMacro(int m, Command&) {
  M(m).outMacro = M(m).unlocked = 0;
}

void Unlock(int m, Command&) {
  M(m).unlocked = 1;
}

void Lock(int m, Command&) {
  M(m).unlocked = 0;
}

void MacroDestructor(int m, Command& c) {
  // This name replaces the "~" plus macro name that InterruptOutMacros would otherwise start.
  CutCopy(M(m).destructor, sizeof M(m).destructor, c.text1);
  M(m).hasDestructor = 1;
}

// --- Variables ----------------------------------------------------------------------------

void Let(int, Command& c) {
  // With c.c nonzero, c.b names a variable whose value is copied; with c.c zero, c.b is the value
  // itself.
  LetVariable(c.a, c.c ? GetVariable(c.b) : c.b);
}

void Inc(int, Command& c) {
  IncVariable(c.a);
}

void Incc(int, Command& c) {
  IncVariableBy(c.a, c.b);
}

void Random(int, Command& c) {
  RandomVariable(c.a, c.b, c.c);
}

void AutoInc(int, Command& c) {
  AutoIncRange(c.a, c.b, c.c);
}

void AnyKey(int, Command& c) {
  AnyKeyVariable(c.a);
}

void ItemPresent(int, Command& c) {
  // Sets 1 when a used tool slot holds the name, compared over at most kToolNameSize characters;
  // otherwise sets 0.
  bool present = false;
  for (int slot = 0; slot < kToolSlots && !present; ++slot)
    present = tools.used[slot] && std::strncmp(tools.names[slot], c.text1, kToolNameSize) == 0;
  SetVariable(c.a, present ? 1 : 0);
}

// The point given by two variables: in a convex footprint, in the walk area.
void PointInSecArea(int, Command& c) {
  // Sets 1 when a footprint is found at the point whose x and y are read from variables c.a and
  // c.b.
  SetVariable(c.c, FindFootprintAt(GetVariable(c.a), GetVariable(c.b)) >= 0 ? 1 : 0);
}

void PointInWalkArea(int, Command& c) {
  SetVariable(c.c, InWalkArea(GetVariable(c.a), GetVariable(c.b)) ? 1 : 0);
}

// --- The rest -----------------------------------------------------------------------------

// Commands of the families still to come, and those executed without effect.
void NoEffect(int, Command&) {}

// The codes without a meaning at run time.
void Unrecognised(int m, Command& c) {
  // Prints the code and the macro, then waits in WaitForChar before the step goes on.
  DebugPrint(0, 300, "Nierozpoznana komenda : %d w %d\n", c.code, m);
  WaitForChar();
}

// Built at compile time: every code starts as NoEffect, then the listed codes become Unrecognised,
// and then each family installs its handlers. A later assignment overrides an earlier one for the
// same code.
constexpr std::array<CommandHandler, code::kCodes> DispatchTable() {
  std::array<CommandHandler, code::kCodes> t{};
  for (CommandHandler& h : t) h = NoEffect;
  for (int c : {31, 36, 53, 78, 79, 105, 107, 127}) t[c] = Unrecognised;
  t[code::kInclude] = Unrecognised;
  t[code::kIf] = If;
  t[code::kIff] = Iff;
  t[code::kIfAnswer] = IfAnswer;
  t[code::kIfMouseXM] = IfMouseXM;
  t[code::kIfMouseXW] = IfMouseXW;
  t[code::kEndIf] = EndIf;
  t[code::kDoNothing] = DoNothing;
  t[code::kWaitWhile] = WaitWhile;
  t[code::kWaitWhileAnima] = WaitWhileAnima;
  t[code::kWaitToAnimaFrame] = WaitToAnimaFrame;
  t[code::kPause] = Pause;
  t[code::kActiveMacro] = ActiveMacro;
  t[code::kActiveMacroAt] = ActiveMacroAt;
  t[code::kActiveMacroAnima] = ActiveMacroAnima;
  t[code::kDeactiveMacro] = DeactiveMacro;
  t[code::kDeactiveSelf] = DeactiveSelf;
  t[code::kReactiveSelf] = ReactiveSelf;
  t[code::kBlockMacro] = BlockMacro;
  t[code::kUnblockMacro] = UnblockMacro;
  t[code::kOutMacro] = OutMacro;
  t[code::kNormalMacro] = NormalMacro;
  t[code::kUnlock] = Unlock;
  t[code::kLock] = Lock;
  t[code::kMacroDestructor] = MacroDestructor;
  t[code::kLet] = Let;
  t[code::kInc] = Inc;
  t[code::kIncc] = Incc;
  t[code::kRandom] = Random;
  t[code::kAutoIncRange] = AutoInc;
  t[code::kAnyKey] = AnyKey;
  t[code::kItemPresent] = ItemPresent;
  t[code::kPointInSecArea] = PointInSecArea;
  t[code::kPointInWalkArea] = PointInWalkArea;
  AddWalkerCommands(t);
  AddClickCommands(t);
  AddToolCommands(t);
  AddActionCommands(t);
  AddShadowCommands(t);
  AddSceneCommands(t);
  t[code::kShadowOne] = ShadowOneCommand;
  t[code::kEffect] = EffectCommand;
  t[code::kEffectVolume] = EffectVolumeCommand;
  t[code::kUnlockCanal] = UnlockCanalCommand;
  t[code::kMusic] = MusicCommand;
  t[code::kMusicVolume] = MusicVolumeCommand;
  t[code::kWaitWhileEffect] = WaitWhileEffectCommand;
  t[code::kTalk] = TalkCommand;
  t[code::kDialog] = DialogCommand;
  t[code::kHideTalk] = HideTalkCommand;
  t[code::kShowFace] = ShowFaceCommand;
  t[code::kHideFace] = HideFaceCommand;
  t[code::kTalkRandom] = TalkRandomCommand;
  t[code::kSetPosXY] = SetPosXYCommand;
  t[code::kSetDialog] = SetDialogCommand;
  t[code::kHideFaceAt] = HideFaceAtCommand;
  t[code::kTalkRandomIndex] = TalkRandomIndexCommand;
  t[code::kRunFilm] = RunFilmCommand;
  t[code::kRunFilmP] = RunFilmPCommand;
  t[code::kRunGlobalFilmP] = RunGlobalFilmPCommand;
  return t;
}

bool InTable(int m) {
  return m >= 0 && m < macroTables.macroCount;
}

// Step 2: the macro has run past its last command.
void RunPastEnd(int m) {
  Macro& macro = M(m);
  macro.active = 0;
  if (takeOwner == m) takeOwner = -1;
  // The hero is shown standing only when the macro's last command other than IF or ENDIF was a
  // WALKTO whose text is "ROOK".
  if (macro.lastCode == code::kWalkTo && macro.lastCommand >= 0 &&
      macro.lastCommand < macroTables.commandCount &&
      std::strcmp(macroTables.commands[macro.lastCommand].text1, "ROOK") == 0) {
    // The walk of the hero that the macro ended with: he stands in the direction he has.
    ShowStandingHero(hero.facing, true);
  }
}

}  // namespace

std::array<CommandHandler, code::kCodes> commandHandlers = DispatchTable();

// The first unblocked macro with the name starts again from its first command. A blocked macro
// with the same name is passed over, so a later one with that name can still start.
bool ActivateMacro(const char* name) {
  for (int m = 0; m < macroTables.macroCount; ++m) {
    Macro& macro = M(m);
    if (macro.blocked || std::strcmp(macro.name, name) != 0) continue;
    macro.active = 1;
    macro.pc = macro.first;
    if (m == steppingMacro) --macro.pc;  // the running step's increase brings it to the first
    macro.pendingActions = 0;
    macro.tookThisFrame = 0;
    macro.suspended = 0;
    lastActivated = m;
    return true;
  }
  lastActivated = -1;
  return false;
}

void RunMacroStep(int m) {
  if (!InTable(m)) return;
  Macro& macro = M(m);
  macro.tookThisFrame = 0;
  // Saved and restored so that a nested step, such as RunMacroToEnd called from a handler, gives
  // the outer macro's id back afterwards.
  int outer = steppingMacro;
  steppingMacro = m;
  // A pc outside the macro's own range or the table ends the macro instead of running another
  // macro's command.
  if (macro.pc - macro.first >= macro.count || macro.pc < macro.first ||
      macro.pc >= macroTables.commandCount) {
    RunPastEnd(m);
  } else {
    Command& command = macroTables.commands[macro.pc];
    // IF and ENDIF are not recorded, so RunPastEnd still sees a WALKTO that comes before a closing
    // ENDIF.
    if (command.code != code::kIf && command.code != code::kEndIf) {
      macro.lastCode = command.code;
      macro.lastCommand = macro.pc;
    }
    // A code outside the table runs nothing, but pc still advances.
    if (command.code >= 0 && command.code < code::kCodes) commandHandlers[command.code](m, command);
  }
  // Handlers that want to run again lower pc first through RepeatCommand, and this increase brings
  // it back to the same command.
  ++macro.pc;
  steppingMacro = outer;
}

void RunMacrosForFrame() {
  if (gameLoop.scriptsPaused) return;
  for (int m = 0; m < macroTables.macroCount; ++m)
    if (M(m).active && !M(m).suspended && !gameLoop.scriptsPaused) RunMacroStep(m);
  // Written after all steps, so it reflects the macros still active at the end of the frame.
  gameLoop.controlLocked = SomeMacroLocks() ? 1 : 0;
}

void RunMacroToEnd(const char* name) {
  if (!ActivateMacro(name)) return;
  int m = lastActivated;
  // Runs the macro synchronously, one command per step, without checking suspended. A macro that
  // keeps repeating a wait is stopped after kMostStepsToEnd steps.
  for (int steps = 0; M(m).active; ++steps) {
    if (steps == kMostStepsToEnd) {
      M(m).active = 0;
      break;
    }
    RunMacroStep(m);
  }
}

void ActionEnded(int m) {
  if (!InTable(m)) return;
  // Counts down one finished action and resumes the macro at zero or below; after two started
  // actions, the first end leaves 1 and the second resumes it.
  if (--M(m).pendingActions <= 0) M(m).suspended = 0;
}

void InterruptOutMacros(int spare) {
  // Restores the saved turn-on-spot setting whether or not any macro is interrupted.
  hero.turnOnSpot = hero.turnOnSpotSaved;
  for (int m = 0; m < macroTables.macroCount; ++m) {
    Macro& macro = M(m);
    if (m == spare || !macro.active || !macro.outMacro) continue;
    // An interrupted out-macro leaves the hero standing in the direction he has (the request
    // for standing pose 5 names no pose of its own).
    ShowStandingHero(hero.facing, true);
    macro.active = 0;
    macro.outMacro = 0;
    // Starts the macro's own destructor if one is set, otherwise the "~" name. A destructor name
    // that matches no macro starts nothing, and a blocked one is not started.
    if (macro.hasDestructor) {
      ActivateMacro(macro.destructor);
    } else {
      std::string destructor = std::string("~") + macro.name;
      ActivateMacro(destructor.c_str());
    }
  }
}

void ResetMacroStates() {
  // Clears only the run state; pc, lastCode, outMacro and unlocked are left as they are.
  for (Macro& macro : macroTables.macros) {
    macro.active = macro.suspended = 0;
    macro.pendingActions = 0;
    macro.waitCounter = -1;
    macro.destructor[0] = 0;
    macro.hasDestructor = 0;
    macro.blocked = 0;
    macro.tookThisFrame = 0;
  }
  AnimaFrameActivations& t = animaFrameActivations;
  // -1 marks a frame without a binding, and a nameCount of 0 drops every stored name; the tracks
  // are not cleared.
  std::fill(&t.name[0][0], &t.name[0][0] + kMaxAnimas * kMaxAnimaFrames, int16_t{-1});
  t.nameCount = 0;
  gameLoop.delayedMacroArmed = 0;
  gameLoop.delayedMacroFrames = gameLoop.delayedMacroTarget = 0;
  gameLoop.delayedMacroName[0] = 0;
  takeOwner = -1;
  lastActivated = -1;
}

bool SomeMacroLocks() {
  // Any active macro that is not unlocked takes control from the player.
  for (int m = 0; m < macroTables.macroCount; ++m)
    if (M(m).active && !M(m).unlocked) return true;
  return false;
}

bool SomeMacroTookThisFrame() {
  for (int m = 0; m < macroTables.macroCount; ++m)
    if (M(m).tookThisFrame) return true;
  return false;
}

void RepeatCommand(int m) {
  // Paired with the step's increase: the same command runs on the next step.
  if (InTable(m)) --M(m).pc;
}

void StartCountedAction(int m) {
  if (InTable(m)) ++M(m).pendingActions;
}

void SuspendOnFlag(int m, char flag) {
  // Only the '-' flag suspends the macro; ActionEnded or ResumeMacro clears it.
  if (InTable(m) && flag == '-') M(m).suspended = 1;
}

void ResumeMacro(int m) {
  if (InTable(m)) M(m).suspended = 0;
}

bool ActivateAnimaFrameMacro(int anima, int frame, int currentTrack) {
  if (anima < 0 || anima >= kMaxAnimas || frame < 0 || frame >= kMaxAnimaFrames) return false;
  const AnimaFrameActivations& t = animaFrameActivations;
  int name = t.name[anima][frame];
  // Returns false when the frame has no binding or its recorded track is not currentTrack;
  // otherwise ActivateMacro decides, and it fails when no unblocked macro has the name.
  if (name < 0 || name >= t.nameCount || t.track[anima][frame] != currentTrack) return false;
  return ActivateMacro(t.names[name]);
}
