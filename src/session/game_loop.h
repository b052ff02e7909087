// The game loop: the scene loop around the frame loop.
#pragma once

#include <cstdint>

extern uint32_t frameCounter;
extern uint8_t sceneChangeRequested;

void GameLoop();
