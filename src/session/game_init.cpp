// Game initialisation (the session's globals and timers arrive with the session layer).
#include "session/game_init.h"

#include "session/game_loop.h"

void StartGameSession() { GameLoop(); }
