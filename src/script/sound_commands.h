// The script's sound commands: EFFECT, EFFECTVOLUME, UNLOCKCANAL, MUSIC, MUSICVOLUME and
// WAITWHILEEFFECT.
#pragma once

#include "script/macros.h"

void EffectCommand(int m, Command& c);
void EffectVolumeCommand(int m, Command& c);
void UnlockCanalCommand(int m, Command& c);
void MusicCommand(int m, Command& c);
void MusicVolumeCommand(int m, Command& c);
void WaitWhileEffectCommand(int m, Command& c);
