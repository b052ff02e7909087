// The commands that drive the scene itself: animas, scene entries, the view, the movie request
// and the ways the game ends.
#pragma once

#include <array>

#include "script/interpreter.h"

// What these commands reach in the session above them; the session installs them, and a
// missing one does nothing (a missing menu counts as closed).
struct SceneCommandHooks {
  void (*setSavingAllowed)(bool allowed) = nullptr;
  void (*wipeScreen)() = nullptr;  // EXITTODOS: the screen blacked out towards the middle
  // Stand-in for the button box of the selector issue: the answer's index, -1 when closed.
  int (*chooseButton)(const char* title, const char* const* labels, int count) = nullptr;
};
extern SceneCommandHooks sceneCommandHooks;

// The temporary menu's answers, in the order the box lists them.
enum GameOverAnswer {
  kGameOverClosed = -1,
  kGameOverContinue = 0,
  kGameOverEpisode1,
  kGameOverEpisode2,
  kGameOverEpisode3,
  kGameOverEpisode4,
  kGameOverExit,
  kGameOverAnswers,
};
extern const char* const kGameOverLabels[kGameOverAnswers];
// What an answer of the temporary menu does: a scene change, the program's end, or nothing.
void ApplyGameOverAnswer(int answer);

// SETSHIFTX's and the scroll limits' rounding: down to a multiple of 4.
int RoundToScrollStep(int x);

void AnimaCommand(int m, Command& c);
void StopAnimaCommand(int m, Command& c);
void ContinueAnimaCommand(int m, Command& c);
void StopAnimaNegCommand(int m, Command& c);
void StopAnimaFrameCommand(int m, Command& c);
void ShowAnimaFrameCommand(int m, Command& c);
void SetAnimaFrameCommand(int m, Command& c);
void AnimaDelayCommand(int m, Command& c);
void AnimaEffectCommand(int m, Command& c);
void SetDarknessAnimaCommand(int m, Command& c);
void ClearAnimaBufferCommand(int m, Command& c);
void MixingCommand(int m, Command& c);
void SetPositionECommand(int m, Command& c);
void SetPositionEVCommand(int m, Command& c);
void MoveECommand(int m, Command& c);
void MoveEPCommand(int m, Command& c);
void EOverECommand(int m, Command& c);
void SetPositionEMixCommand(int m, Command& c);
void BrightnessECommand(int m, Command& c);
void BrightnessCommand(int m, Command& c);
void SetShiftXCommand(int m, Command& c);
void ScrollLeftCommand(int m, Command& c);
void ScrollRightCommand(int m, Command& c);
void SetScrollX1Command(int m, Command& c);
void SetScrollX2Command(int m, Command& c);
void SetScrollCommand(int m, Command& c);
void RefreshScreenCommand(int m, Command& c);
void RunAvxCommand(int m, Command& c);
void GameOverCommand(int m, Command& c);
void SaveableCommand(int m, Command& c);
void ExitGameCommand(int m, Command& c);
void ExitToDosCommand(int m, Command& c);

constexpr void AddSceneCommands(std::array<CommandHandler, code::kCodes>& t) {
  t[5] = AnimaCommand;
  t[6] = StopAnimaCommand;
  t[28] = ShowAnimaFrameCommand;
  t[43] = SetShiftXCommand;
  t[44] = SetPositionECommand;
  t[47] = ScrollLeftCommand;
  t[48] = ScrollRightCommand;
  t[49] = SetScrollX1Command;
  t[50] = SetScrollX2Command;
  t[54] = BrightnessCommand;
  t[57] = StopAnimaFrameCommand;
  t[59] = StopAnimaNegCommand;
  t[60] = SetAnimaFrameCommand;
  t[62] = EOverECommand;
  t[64] = MoveECommand;
  t[65] = BrightnessECommand;
  t[75] = GameOverCommand;
  t[76] = MoveEPCommand;
  t[84] = AnimaEffectCommand;
  t[93] = ContinueAnimaCommand;
  t[104] = SetDarknessAnimaCommand;
  t[112] = SetPositionEVCommand;
  t[117] = ExitGameCommand;
  t[124] = AnimaDelayCommand;
  t[128] = MixingCommand;
  t[129] = RefreshScreenCommand;
  t[130] = ClearAnimaBufferCommand;
  t[131] = RunAvxCommand;
  t[153] = SetScrollCommand;
  t[161] = SaveableCommand;
  t[162] = ExitToDosCommand;
  t[164] = SetPositionEMixCommand;
}
