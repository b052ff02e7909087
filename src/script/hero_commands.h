// The hero's shadow command that lives with the hero's pictures.
#pragma once

#include "script/macros.h"

// SHADOWONE entry: the hero's shadows lie on that entry (a rug): composed up to its depth and
// kept above it.
void ShadowOneCommand(int m, Command& c);
