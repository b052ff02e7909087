// The hero's halves of the placing commands: SETPOSITION puts him on a point and shows him
// standing, STAY turns him to a direction word. Persons' halves come with the persons' stepping.
#pragma once

#include "script/macros.h"

void SetPositionCommand(int m, Command& c);
void StayCommand(int m, Command& c);
// SHADOWONE entry: the hero's shadows lie on that entry (a rug): composed up to its depth and
// kept above it.
void ShadowOneCommand(int m, Command& c);
