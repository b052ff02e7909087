// The commands that place, walk, turn and order the hero and the scene's persons. "who" is a
// person of the scene or the hero (102); any other value, and a person where only the hero is
// meant, leaves the command without effect: it neither waits nor counts an action.
#pragma once

#include <array>

#include "script/interpreter.h"

void SetPositionCommand(int m, Command& c);
void WalkToCommand(int m, Command& c);
void WalkToDirCommand(int m, Command& c);
void MovePCommand(int m, Command& c);
void MoveArCommand(int m, Command& c);
void LookToCommand(int m, Command& c);
void RotateToCommand(int m, Command& c);
void StayCommand(int m, Command& c);
void StayDefCommand(int m, Command& c);
void SetFrameCommand(int m, Command& c);
void ShowFrameCommand(int m, Command& c);
void SetPersonDataCommand(int m, Command& c);
void SetPerspYCommand(int m, Command& c);
void SetDirWalkCommand(int m, Command& c);
void RookTempoCommand(int m, Command& c);
void LockWalkCommand(int m, Command& c);
void UnlockWalkCommand(int m, Command& c);
void ChkDistanceCommand(int m, Command& c);
void SetChkPriorCommand(int m, Command& c);
void HideCommand(int m, Command& c);
void ChWindowCommand(int m, Command& c);
void PointRotateCommand(int m, Command& c);
void WalkEffectCommand(int m, Command& c);
void PUnderPCommand(int m, Command& c);
void PUnderECommand(int m, Command& c);
void POverECommand(int m, Command& c);
void GetPersonXCommand(int m, Command& c);
void GetPersonYCommand(int m, Command& c);
void ScrollMarginLCommand(int m, Command& c);
void ScrollMarginRCommand(int m, Command& c);
// RUNINSERTION and INITFIRST, for a person or the hero.
void RunInsertionCommand(int m, Command& c);
void InitFirstCommand(int m, Command& c);

// The walker commands' places in the dispatch table.
constexpr void AddWalkerCommands(std::array<CommandHandler, code::kCodes>& t) {
  t[1] = ChWindowCommand;
  t[code::kSetPosition] = SetPositionCommand;
  t[3] = InitFirstCommand;
  t[4] = SetPersonDataCommand;
  t[code::kWalkTo] = WalkToCommand;
  t[8] = RunInsertionCommand;
  t[10] = HideCommand;
  t[16] = ShowFrameCommand;
  t[21] = PUnderPCommand;
  t[22] = PUnderECommand;
  t[code::kWalkToDir] = WalkToDirCommand;
  t[29] = POverECommand;
  t[38] = MoveArCommand;
  t[39] = SetFrameCommand;
  t[52] = SetChkPriorCommand;
  t[55] = SetPerspYCommand;
  t[56] = MovePCommand;
  t[code::kWalkEffect] = WalkEffectCommand;
  t[code::kStay] = StayCommand;
  t[81] = StayDefCommand;
  t[87] = ScrollMarginLCommand;
  t[88] = ScrollMarginRCommand;
  t[97] = LookToCommand;
  t[98] = GetPersonXCommand;
  t[99] = GetPersonYCommand;
  t[101] = LockWalkCommand;
  t[102] = UnlockWalkCommand;
  t[106] = SetDirWalkCommand;
  t[109] = PointRotateCommand;
  t[119] = RotateToCommand;
  t[code::kRookTempo] = RookTempoCommand;
  t[151] = ChkDistanceCommand;
}
