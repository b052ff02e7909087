// The game loop: the scene loop around the frame loop.
#pragma once

#include <cstdint>

#include "script/action_commands.h"

// Runs a session's scenes until the session ends.
void GameLoop();
// One pass of the frame loop; false when the scene's frames end (a scene change or a quit).
bool RunFrame();
// Step 12: the periodic macros CO60, CO30 and CO10 on the game clock's countdown.
void RunPeriodicMacros();
// Step 13: the delayed macro.
void RunDelayedMacro();
// The hero's idle move for his facing and outfit (empty: none), with its facing argument and
// scale factor; `even` stands for the random test of the table.
ActionMove ChooseIdleMove(int facing, int side, bool secondOutfit, bool even, bool gun);
