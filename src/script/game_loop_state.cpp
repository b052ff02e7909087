// The frame loop's single record.
#include "script/game_loop_state.h"

GameLoopState gameLoop;
