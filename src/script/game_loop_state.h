// The frame loop's state: the session's frame loop runs on it, and the scripts steer it (scene
// changes, movies, the delayed macro, control and the cursor mode).
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr int kSceneNameSize = 40;  // a scene, movie or music file name, as a macro text holds it
constexpr int kMacroNameSize = 60;
constexpr int16_t kClockCountdownStart = 2999, kClockCountdownRestart = 3000;

// Cursor modes.
constexpr int16_t kModePointer = 0, kModeExamine = 1, kModeHit = 2, kModeShoot = 3, kModeTake = 4,
                  kModeTool = 5, kModeScrollLeft = 20, kModeScrollRight = 21;

// The frame loop's own state (session lifetime unless marked scene or frame).
struct GameLoopState {
  int16_t cursorMode = 0, cursorModeBase = 0;
  Shared<uint8_t> scriptsPaused{0};  // the game clock skips its game ticks while set
  uint8_t playerHasControl = 0;
  uint8_t controlLocked = 0;  // frame
  uint8_t sceneChangeRequested = 0;
  char nextSceneFile[kSceneNameSize] = {};
  char lastGotoScene[kSceneNameSize] = {};  // the scene GOTOSCENE last named (GAMEOVER's CONTINUE)
  int16_t sceneNumber = 0;                  // the number in the loaded scene's file name
  uint8_t movieRequested = 0;
  char movieName[kSceneNameSize] = {};
  uint8_t endOfGame = 0;
  uint32_t idleFrames = 0;
  Shared<int16_t> clockCountdown{kClockCountdownStart};
  uint8_t delayedMacroArmed = 0;
  int32_t delayedMacroFrames = 0, delayedMacroTarget = 0;
  char delayedMacroName[kMacroNameSize] = {};
  uint32_t frameCounter = 0;
  uint8_t autosaveDone = 0;  // scene
  uint8_t quitVisited = 0;
  uint8_t menuRequested = 0;
  uint8_t loadAtStart = 0;     // the session began with "Load" in the main menu
  uint8_t playerHasActed = 0;  // scene: F5 writes the state only after the player acted
  uint8_t lastChar = 0;        // frame
  int32_t previousMouseX = 0, previousMouseY = 0;
};
extern GameLoopState gameLoop;
