// Game initialisation: prepares a session and runs the game loop.
#pragma once

void StartGameSession();
