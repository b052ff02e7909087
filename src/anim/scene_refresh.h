// The scene refresh: the one operation that draws a scene from scratch, optionally as a fade.
#pragma once

#include <cstdint>

extern uint8_t refreshing;     // 1 while a refresh runs: films and animas do not advance
extern uint8_t fadeRequested;  // the next scene refresh fades into the scene
// Draws over each step of a fade (x is the view's left edge); the session installs it for the
// scenes that have such a picture.
extern void (*fadeStepHook)(int step, int x);

// Redraws the current scene: background, visible elements and the frames of running animas,
// all through the sprite list; with fadeRequested set, fades the screen into it in 32 steps.
void RefreshScene();
