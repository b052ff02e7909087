// The session's single records: the frame loop, the view, the game clock counters, the scene
// loop, the hero and the tools. The scene tables live with the scene loader (world/scene.h),
// the macro tables with the script (script/macros.h) and the variables with script/variables.h.
//
// Fields written by the timer thread (the game clock and the 14 ms callback) are shared words;
// the main thread only reads, tests and reloads them.
#pragma once

#include <cstdint>

#include "draw/picture.h"
#include "platform/host/common/shared_word.h"

constexpr int kSceneNameSize = 40;  // a scene, movie or music file name, as a macro text holds it
constexpr int kMacroNameSize = 60;
constexpr int kToolSlots = 84, kHeroToolSlots = 66;
constexpr int kToolNameSize = 40;
constexpr int16_t kClockCountdownStart = 2999, kClockCountdownRestart = 3000;
constexpr int kMaxAnimaTimers = 60, kMaxPersonTimers = 17;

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

// The visible part of the scene. The 14 ms callback scrolls it.
struct ViewState {
  Shared<int32_t> scrollX{0};
  Shared<int16_t> scrollLimit{376};
  Shared<int16_t> leftLimit{0};
  Shared<int8_t> scrollDirection{0};  // -1 left, 1 right, 0 still; set by the main thread
  Shared<uint8_t> scrolledThisTick{0};
  Shared<uint8_t> canScroll{0};  // the scene is wider than the screen
  int16_t pendingScroll = 0;     // where the next scene refresh puts the view
};
extern ViewState view;

// The counters of the two game timers (5 ms game clock, 14 ms callback).
struct GameClockState {
  Shared<int32_t> fastCountdown{0};  // every 5 ms call, also while the scripts are paused
  Shared<int32_t> slowCountdown{0};  // the busy cursor's period
  Shared<uint32_t> calls{0};         // 5 ms calls since the last 15 ms pass
  Shared<uint32_t> tickCounter{0};   // game ticks towards the doubled eleventh
  Shared<uint32_t> gameTicks{0};     // game ticks run since the session started
  Shared<uint32_t> talkCounter{0};
  Shared<int16_t> talkTextCountdown{0};
  Shared<int16_t> heroStepTimer{0};
  Shared<int16_t> animaFrameTimers[kMaxAnimaTimers];
  Shared<int16_t> personStepTimers[kMaxPersonTimers];
  Shared<uint32_t> callbackCalls{0};  // 14 ms calls, never reset (the path search's deadline)
  static constexpr int32_t kBusyPeriod = 2;  // 15 ms passes between two busy cursor pictures
  Shared<uint32_t> busyFrame{0};
  Shared<uint8_t> sceneLoading{0};  // a scene loads: the busy cursor turns
  Shared<int32_t> animaTimers{0};   // how many anima frame timers the scene uses
};
extern GameClockState gameClock;

// The scene loop's state.
struct SceneLoopState {
  int sceneActionPak = -1, sceneDataPak = -1;
  uint8_t sceneDataPakOpen = 0;
  uint8_t specialScene = 0;
  uint8_t savingAllowed = 1;
  uint8_t heroPlaced = 0;  // the next scene start takes the hero's place from the savegame
  uint8_t soundAtStart = 0;
  uint8_t rookIsMenu = 0;   // a click on the hero opens the tool screen
  uint8_t reloadScene = 0;  // the scene is left for a load, the farewell or a new game
  int16_t sceneNumber = 0;
  int16_t sceneGroup = 0;
  char sceneFile[kSceneNameSize] = {};  // the scene now loaded
};
extern SceneLoopState sceneLoop;

// The hero as the session keeps him (his animation arrives with the hero's own layer).
struct HeroState {
  float x = 320.0f, y = 240.0f;
  float scale = 1.0f;
  int16_t facing = 0;  // 0 front, 1 profile, 2 back, 3 three-quarter front, 4 three-quarter back
  int16_t side = 1;    // +1 as stored (looking left), -1 mirrored
  uint8_t outfit = 0;  // 0 the coat, 1 the second outfit
  int16_t sprite = -1;
  uint8_t walking = 0;
  uint8_t idling = 0;
  int16_t standingPoseRequest = 0;
  uint8_t turnOnSpot = 0, turnOnSpotSaved = 0;
  float moveScaleFactor = 1.0f, shadowScaleFactor = 1.0f;
  float walkTargetX = -1000.0f, walkTargetY = -1000.0f;
  uint32_t standRequests = 0;  // how often a macro asked for his standing frame
};
extern HeroState hero;

// Where the hero stood when the player last had control; a savegame keeps it.
struct SafePosition {
  float x = 320.0f, y = 240.0f, scale = 1.0f;
  int16_t facing = 0, side = 1;
};
extern SafePosition lastSafePosition;

// The tools the hero carries and the one in his hand.
struct ToolState {
  uint8_t used[kToolSlots] = {};
  char names[kToolSlots][kToolNameSize] = {};
  char heldName[kToolNameSize] = {};  // empty: nothing in hand
  const Picture16* heldPicture = nullptr;
};
extern ToolState tools;

// The cursor-mode selector (its drawing arrives with the selector itself).
struct SelectorState {
  uint8_t open = 0;
  uint8_t textList = 0;  // the text list instead of the round selector
};
extern SelectorState selector;

// Puts a held tool back into the first free slot of the hero's set.
void PutHeldToolBack();
// Forgets the tool in hand.
void DropHeldTool();
