// The commands of the hero's tools and gun: a scene entry into a tool slot, a tool taken away,
// the tool in hand put back, the gun owned or given up, and EXTRA's tool and gun values.
#pragma once

#include <array>

#include "script/interpreter.h"

void HaveToolCommand(int m, Command& c);
void NoHaveToolCommand(int m, Command& c);
void MouseToToolCommand(int m, Command& c);
void HaveGunCommand(int m, Command& c);
void NoHaveGunCommand(int m, Command& c);
// EXTRA 1 (as HAVEGUN) and 11 (the back part's tools into the front part); the hero's values
// are ExtraAction's (script/action_commands.h).
void ExtraCommand(int m, Command& c);

constexpr void AddToolCommands(std::array<CommandHandler, code::kCodes>& t) {
  t[code::kExtra] = ExtraCommand;
  t[67] = HaveGunCommand;
  t[68] = NoHaveGunCommand;
  t[70] = HaveToolCommand;
  t[71] = NoHaveToolCommand;
  t[137] = MouseToToolCommand;
}
