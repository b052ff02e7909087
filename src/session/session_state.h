// The session's single records: the scene loop and the selector. Records that lower layers read
// live with their owners: the frame loop's state that the scripts steer
// (script/game_loop_state.h), the view (draw/view.h), the game clock's counters
// (platform/game_clock.h), the hero (anim/hero.h), the tools (world/interaction.h), the scene
// tables (world/scene.h) and the macro tables (script/macros.h).
//
// Fields written by the timer thread (the game clock and the 14 ms callback) are shared words;
// the main thread only reads, tests and reloads them.
#pragma once

#include <cstdint>

#include "anim/hero.h"
#include "draw/view.h"
#include "platform/game_clock.h"
#include "platform/host/common/shared_word.h"
#include "script/game_loop_state.h"
#include "world/interaction.h"

// The scene loop's state.
struct SceneLoopState {
  int sceneActionPak = -1, sceneDataPak = -1;
  uint8_t sceneDataPakOpen = 0;
  uint8_t specialScene = 0;
  uint8_t savingAllowed = 1;
  uint8_t soundAtStart = 0;
  uint8_t rookIsMenu = 0;   // a click on the hero opens the tool screen
  uint8_t reloadScene = 0;  // the scene is left for a load, the farewell or a new game
  int16_t sceneNumber = 0;
  int16_t sceneGroup = 0;
  char sceneFile[kSceneNameSize] = {};  // the scene now loaded
};
extern SceneLoopState sceneLoop;

constexpr int kSelectorButtons = 5;  // pointer, examine, take, hit, gun

// The cursor-mode selector.
struct SelectorState {
  uint8_t open = 0;
  uint8_t textList = 0;       // the text list instead of the round selector
  uint8_t rightReleased = 1;  // the right button was up since the last opening
  int x = 0, y = 0;           // the round selector's top-left corner in the back buffer
  uint8_t pressed[kSelectorButtons] = {};
  int16_t sprite = -1;                                          // depth 950
  int16_t highlights[kSelectorButtons] = {-1, -1, -1, -1, -1};  // 951 to 955
};
extern SelectorState selector;
