// The game clock's single record.
#include "platform/game_clock.h"

GameClockState gameClock;
