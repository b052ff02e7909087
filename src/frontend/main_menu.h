// The main menu: 1 quit, 2 new game, 3 load a game.
#pragma once

#include <cstdint>

int MainMenu(uint16_t soundAvailable, int (*quitTest)());
