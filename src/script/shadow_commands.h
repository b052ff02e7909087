// The shadow commands: a person's shadow switched, faded, shifted, given its own mask, placed by
// hand or by an anima; the hero's two layers; the shadows darkened into the background.
#pragma once

#include <array>

#include "script/interpreter.h"

void SetShadowCommand(int m, Command& c);
void MinShadowCommand(int m, Command& c);
void MaxShadowCommand(int m, Command& c);
void ShiftShadowPCommand(int m, Command& c);
void SetSpecShadowCommand(int m, Command& c);
void AnimaShadowCommand(int m, Command& c);
void ShowShadowCommand(int m, Command& c);
void ShadowStatusCommand(int m, Command& c);
void HideShadowCommand(int m, Command& c);
void ShadowByCommand(int m, Command& c);
void PutShadowCommand(int m, Command& c);
void RelativeMulPCommand(int m, Command& c);

constexpr void AddShadowCommands(std::array<CommandHandler, code::kCodes>& t) {
  t[18] = ShadowByCommand;
  t[19] = SetShadowCommand;
  t[138] = RelativeMulPCommand;
  t[139] = MinShadowCommand;
  t[140] = MaxShadowCommand;
  t[141] = PutShadowCommand;
  t[142] = AnimaShadowCommand;
  t[143] = ShiftShadowPCommand;
  t[154] = SetSpecShadowCommand;
  t[code::kShowShadow] = ShowShadowCommand;
  t[156] = ShadowStatusCommand;
  t[code::kHideShadow] = HideShadowCommand;
}
