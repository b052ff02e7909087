// The game loop. Each frame runs its steps in a fixed order and lasts at least two 5 ms ticks.
// Steps whose owners arrive later stand in their place, named after what they will do.
#include "session/game_loop.h"

#include <cstdio>
#include <cstring>

#include "anim/faces.h"
#include "anim/hero.h"
#include "anim/hero_moves.h"
#include "anim/scene_refresh.h"
#include "anim/stepping.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_output.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "formats/game_files.h"
#include "frame/app_frame.h"
#include "frontend/gui.h"
#include "frontend/ingame_menu.h"
#include "frontend/savegame_menus.h"
#include "frontend/talk_text.h"
#include "platform/frame_clock.h"
#include "platform/host/common/process_lock.h"
#include "platform/input.h"
#include "script/dialogue.h"
#include "script/interpreter.h"
#include "script/macros.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/language.h"
#include "session/savegames.h"
#include "session/scene_loop.h"
#include "session/selector.h"
#include "session/session_state.h"
#include "session/tool_screen.h"
#include "world/clicks.h"
#include "world/interaction.h"
#include "world/scene.h"
#include "world/tooltip.h"

namespace {

constexpr uint8_t kCtrlY = 25;
constexpr uint32_t kIdleLimit = 1500, kIdleRestart = 700;
constexpr int kEdgeBand = 30, kSpecialEdgeBand = 20;
constexpr int kBlinkFrames = 25;
constexpr int kBlinkPeriods[kFaceSides] = {150, 160};
constexpr uint8_t kBlinkOrder[5] = {0, 1, 2, 1, 0};

struct FrameLocals {
  int16_t keptMode = 0;  // the mode an edge-scroll arrow replaced
  bool pointerFrameParked = false;
  int pointerFrameX = 0, pointerFrameY = 500;
  uint32_t blinkCounters[kFaceSides] = {};
  int blinkFrames[kFaceSides] = {-1, -1};
};
FrameLocals locals;

bool TalkShown() {
  return talkText.shown;
}

// Step 2.
void UpdateCursor() {
  SetCursorPicture(gameLoop.cursorMode);
  UpdateHotSpot(gameLoop.cursorMode, input.mouseX, input.mouseY);
  gameLoop.lastChar = LastChar();
}

// Step 3. The sweep frees the sound channels every frame, whoever holds the control. Once the
// scene is being left the position stays: a game loaded by a menu late in the frame (steps 27,
// 28) has put its saved position there, which the next scene start restores.
void KeepSafePosition() {
  SweepEffectChannels();
  if (gameLoop.controlLocked || gameLoop.sceneChangeRequested) return;
  lastSafePosition = {hero.x, hero.y, hero.scale, hero.facing, hero.side};
}

// Step 4: a fading tooltip panel steps; then the pointer frame lies round a carried tool that fits
// what is under the cursor, else it is parked below the screen; it moves only when its place
// changes.
void StepPointerFrame() {
  TooltipFadeInStep();
  if (sessionSprites.pointerFrame < 0) return;
  bool fits =
      tools.heldName[0] && cursor.active && !AnswerMenuOpen() && !TalkShown() && !selector.open;
  int x = fits ? input.mouseX - 24 : 0, y = fits ? input.mouseY - 20 : 500;
  if (locals.pointerFrameParked && x == locals.pointerFrameX && y == locals.pointerFrameY) return;
  MoveSprite(sessionSprites.pointerFrame, x, y);
  locals.pointerFrameX = x;
  locals.pointerFrameY = y;
  locals.pointerFrameParked = true;
}

void ParkPointerFrame() {
  if (sessionSprites.pointerFrame < 0) return;
  MoveSprite(sessionSprites.pointerFrame, 0, 500);
  locals.pointerFrameX = 0;
  locals.pointerFrameY = 500;
  locals.pointerFrameParked = true;
}

// Step 8: over an enabled exit the pointing cursor becomes the exit's arrow.
void StepExitArrows() {
  int16_t& mode = gameLoop.cursorMode;
  if (selector.open || gameLoop.cursorModeBase != kModePointer || mode == kModeScrollLeft ||
      mode == kModeScrollRight || tools.heldName[0] || AnswerMenuOpen())
    return;
  mode = static_cast<int16_t>(ExitModeUnderHotSpot(gameLoop.cursorModeBase));
}

// Step 5.
void StepIdleAnimation() {
  int32_t mx = input.mouseX, my = input.mouseY;
  bool moved = mx != gameLoop.previousMouseX || my != gameLoop.previousMouseY;
  gameLoop.previousMouseX = mx;
  gameLoop.previousMouseY = my;
  if (!gameLoop.scriptsPaused) gameLoop.idleFrames += 1;
  if (input.leftButton || input.rightButton || moved || gameLoop.controlLocked)
    gameLoop.idleFrames = 0;
  if (gameLoop.idleFrames <= kIdleLimit || sceneLoop.specialScene || hero.walking) return;
  bool second = GetVariableByName("ROOKISWOJ") == 1;
  ActionMove move = ChooseIdleMove(hero.facing, hero.side, second, host::CrtRand() % 2 == 0,
                                   GetVariable(variables.gun) != 0);
  if (second && (std::strcmp(move.name, "LD") == 0 || std::strcmp(move.name, "RD") == 0)) {
    // The scene's insertion, tried every frame while he stays idle. It starts only while none
    // plays: restarted every frame it would never pass its first step.
    if (!HeroPlaysInsertion()) StartHeroInsertion(move.name, -1, hero.side);
    return;
  }
  if (move.name[0]) {
    hero.idling = 1;
    StartHeroMove(move.name, move.facing, move.factor);
  }
  gameLoop.idleFrames = kIdleRestart;
}

constexpr int kKeyF2 = 60, kKeyF3 = 61, kKeyF4 = 62, kKeyF5 = 63, kKeyF6 = 64, kKeyF10 = 68;
constexpr uint32_t kSavegameKeyWaitMs = 200;
constexpr const char* kFarewellScene = "SC008B.CCG";

void PauseGameChannels() {
  for (int channel = 1; channel <= 4; ++channel) PauseChannel(channel);
}

// Channels paused by PauseChannel start again at their place.
void ResumeGameChannels() {
  ResumeAllSound();
}

void HideSceneElements() {
  for (int i = 0; i < scene.view.entryCount; ++i)
    if (scene.entries[i].sprite >= 0) HideSprite(scene.entries[i].sprite);
}

// Brings the view to the scene's left edge. Waiting for a scroll of 0 would never end in a
// scene whose left limit lies above 0 or that cannot scroll, so the wait ends at the left limit
// and is bounded.
void BringViewToLeftEdge() {
  if (view.scrollX <= view.leftLimit || !view.canScroll) return;
  view.scrollDirection = -1;
  for (int i = 0; i < 200 && view.scrollX > view.leftLimit; ++i) WaitMs(14);
  view.scrollDirection = 0;
}

// The menus' one way out of a scene: the tool in hand dropped, the scene marked for reload, its
// elements hidden, the change requested (the next scene is set by the caller or here).
void LeaveSceneForMenu(const char* nextScene) {
  DropHeldTool();
  sceneLoop.reloadScene = 1;
  HideSceneElements();
  if (nextScene)
    std::snprintf(gameLoop.nextSceneFile, sizeof gameLoop.nextSceneFile, "%s", nextScene);
  gameLoop.sceneChangeRequested = 1;
}

// After a load the loaded scene is already named; a new game starts again in the office.
void ChangeSceneForMenu(bool newGame) {
  if (!newGame) return LeaveSceneForMenu(nullptr);
  SetVariable(variables.last, 33);
  hero.placedFromSave = 0;
  LeaveSceneForMenu(kFirstScene);
}

// The way to the farewell scene after a confirmed quit.
void GoToFarewell() {
  BringViewToLeftEdge();
  hero.placedFromSave = 0;
  fadeRequested = 1;
  LeaveSceneForMenu(kFarewellScene);
}

// F10: the quit question over the running scene.
void QuitKey() {
  int16_t mode = gameLoop.cursorMode;
  int8_t direction = view.scrollDirection;
  uint8_t control = gameLoop.playerHasControl;
  view.scrollDirection = 0;
  PauseGameChannels();
  gameLoop.cursorMode = kModePointer;
  gameLoop.scriptsPaused = 1;
  inGameMenu.quitAnswer = 0;
  QuitPage();
  gameLoop.scriptsPaused = 0;
  view.scrollDirection = direction;
  gameLoop.playerHasControl = control;
  gameLoop.cursorMode = mode;
  gameLoop.cursorModeBase = mode;
  ResumeGameChannels();
  if (inGameMenu.quitAnswer && gameLoop.quitVisited) GoToFarewell();
}

// A game loaded by F6 or the load menu changes the scene; the game-loaded flag has done its
// work once the change is requested. False when no game was loaded.
bool LoadedGameChangesScene() {
  if (!inGameMenu.gameLoaded) return false;
  ChangeSceneForMenu(false);
  inGameMenu.gameLoaded = 0;
  return true;
}

// F6.
void QuickLoadKey() {
  if (QuickLoad()) LoadedGameChangesScene();
}

bool TooltipPanelShown() {
  return tooltip.state != kTooltipNone;
}

// What F2, F3 and F4 ask before they open a menu over the scene.
bool MenuKeysAllowed() {
  return !selector.open && !FacePortraitShown() && GetVariable(variables.menu) != 0 &&
         !view.scrolledThisTick && !TooltipPanelShown() && !SomeMacroTookThisFrame();
}

// The scene handed to a menu: the player in control with the plain pointer, the tool in hand
// put back, the pointer frame away, channels 1 to 4 paused. True when a tool stays in hand (no
// slot was free).
bool TakeSceneForMenu() {
  gameLoop.playerHasControl = 1;
  PauseGameChannels();
  ParkPointerFrame();
  if (tools.heldName[0]) PutHeldToolBack();
  gameLoop.cursorMode = kModePointer;
  SetCursorPicture(kModePointer);
  return tools.heldName[0] != 0;
}

// The cursor after a menu that left the scene as it was: the tool in hand again, else the mode
// the player had chosen.
void ReturnSceneFromMenu(bool toolInHand) {
  ResumeGameChannels();
  gameLoop.cursorMode = toolInHand ? kModeTool : gameLoop.cursorModeBase;
}

// F2.
void SaveMenuKey() {
  WaitMs(kSavegameKeyWaitMs);
  bool toolInHand = TakeSceneForMenu();
  SaveMenu();
  ReturnSceneFromMenu(toolInHand);
}

// After F3 or the load at start: a loaded game changes the scene; otherwise the scene goes on.
void FinishLoadMenu(bool toolInHand) {
  if (!LoadedGameChangesScene()) ReturnSceneFromMenu(toolInHand);
}

// F3.
void LoadMenuKey() {
  WaitMs(kSavegameKeyWaitMs);
  bool toolInHand = TakeSceneForMenu();
  inGameMenu.gameLoaded = 0;
  LoadMenu();
  FinishLoadMenu(toolInHand);
}

// Step 6, in its order: Ctrl+Y, F5, the quick-save notice, F6, F10, F2, F3. Ctrl+Y's pause
// lasts until F10, the in-game menu or the next scene clears it. F2 and F3 ask what F4 asks,
// and that no menu is requested.
void HandleHotKeys() {
  if (gameLoop.lastChar == kCtrlY) gameLoop.scriptsPaused = 1;
  if (KeyPressed(kKeyF5)) QuickSave();
  StepQuickSaveNotice();
  if (KeyPressed(kKeyF6)) QuickLoadKey();
  if (KeyPressed(kKeyF10) && gameLoop.cursorMode != kModeTool) QuitKey();
  bool menuKeys = !gameLoop.menuRequested && MenuKeysAllowed();
  if (KeyPressed(kKeyF2) && menuKeys) SaveMenuKey();
  if (KeyPressed(kKeyF3) && menuKeys) LoadMenuKey();
}

// An edge click walks the hero to the trigger point on the side he must cross first.
void EdgeClickWalk(bool leftEdge) {
  CloseSelector();  // the selector closes first
  int target = EdgeWalkTarget(leftEdge, hero.x, clicks.modeAnimation != 0);
  if (target < 0) return;
  if (target == 0) {
    StartPlayerWalk(view.triggerLeftX, view.triggerLeftY);
  } else {
    StartPlayerWalk(view.triggerRightX, view.triggerRightY);
  }
}

// Step 15.
void StepEdgeScrolling() {
  int16_t& mode = gameLoop.cursorMode;
  int x = view.scrollX, mx = input.mouseX;
  if (view.scrollDirection != 0 && !sceneLoop.specialScene &&
      ((view.scrollDirection > 0 && x >= view.scrollLimit) ||
       (view.scrollDirection < 0 && x <= view.leftLimit)))
    view.scrollDirection = 0;
  if (mode == kModeTool || sceneLoop.specialScene || !view.canScroll || AnswerMenuOpen() ||
      TalkShown())
    return;
  bool leftBand = mx < x + kEdgeBand && x > view.leftLimit;
  bool rightBand = mx > x + 640 - kEdgeBand && x < view.scrollLimit;
  if (mode != kModeScrollLeft && mode != kModeScrollRight) {
    if (leftBand || rightBand) {
      locals.keptMode = mode;
      mode = leftBand ? kModeScrollLeft : kModeScrollRight;
    }
    return;
  }
  bool inBand = mode == kModeScrollLeft ? leftBand : rightBand;
  if (!inBand) {
    mode = selector.open ? kModePointer : locals.keptMode;
  } else if (input.leftButton && gameLoop.playerHasControl && !gameLoop.scriptsPaused) {
    if (!clicks.buttonDown) EdgeClickWalk(mode == kModeScrollLeft);
    view.scrollDirection = mode == kModeScrollLeft ? -1 : 1;
    gameLoop.playerHasActed = 1;
  }
}

// Step 18.
void UpdateControl() {
  gameLoop.controlLocked = SomeMacroLocks() ? 1 : 0;
  if (gameLoop.controlLocked && gameLoop.playerHasControl && !AnswerMenuOpen() &&
      !SomeMacroTookThisFrame()) {
    gameLoop.playerHasControl = 0;
    cursor.hidden = 1;
    if (sessionSprites.cursor >= 0) HideSprite(sessionSprites.cursor);
    if (sessionSprites.pointerFrame >= 0) HideSprite(sessionSprites.pointerFrame);
    locals.pointerFrameParked = false;
    CloseSelector();
  } else if (!gameLoop.controlLocked && !gameLoop.playerHasControl) {
    gameLoop.playerHasControl = 1;
    cursor.hidden = 0;
    if (gameLoop.cursorMode == kModePointer) SetCursorPicture(kModePointer);
  }
}

// Step 20.
void StepSpecialSceneScroll() {
  if (!sceneLoop.specialScene || !gameLoop.playerHasControl) return;
  int x = view.scrollX, mx = input.mouseX;
  if (mx < x + kSpecialEdgeBand) view.scrollDirection = -1;
  if (mx > x + 640 - kSpecialEdgeBand) view.scrollDirection = 1;
}

// Step 21: the open answer menu, polled with its normal and pressed colours; a pick is said.
void StepAnswerMenu() {
  if (!AnswerMenuShown()) return;
  int pick = PollAnswerMenu(3, 0xFFE0, 3, 0xFFFF);
  if (pick < 0) return;
  gameLoop.playerHasActed = 1;
  SayChosenAnswer(pick);
}

// Step 22: a shown face that does not talk blinks now and then.
void StepBlinkingFaces() {
  for (int side = 0; side < kFaceSides; ++side) {
    locals.blinkCounters[side] += 1;
    const FaceFrame& f = faceFrames[side];
    if (f.face < 0 || f.talking) {
      locals.blinkFrames[side] = -1;
      continue;
    }
    if (locals.blinkFrames[side] < 0 && locals.blinkCounters[side] % kBlinkPeriods[side] == 0)
      locals.blinkFrames[side] = 0;
    int frame = locals.blinkFrames[side];
    if (frame < 0) continue;
    if (frame % 5 == 0) DrawFaceEyes(side, kBlinkOrder[frame / 5]);
    locals.blinkFrames[side] = frame + 1 < kBlinkFrames ? frame + 1 : -1;
  }
}

// Step 23.
void StepTalk() {
  if (!talk.talkActive || gameClock.talkCounter < talk.nextStepMark) return;
  StepTalkingFace();
  talk.nextStepMark += talk.stepTicks ? talk.stepTicks : 1;
}

// Step 27: a session begun with "Load" in the main menu opens the load menu in its first frame,
// to the menu's music; a cancel leaves the player in the first scene.
void StepLoadAtStart() {
  if (!gameLoop.loadAtStart) return;
  if (kMusicEnabled) SetMusicName(kMenuMusic);
  gameLoop.cursorMode = kModePointer;
  SetCursorPicture(kModePointer);
  gameLoop.playerHasControl = 1;
  ParkPointerFrame();
  gameLoop.loadAtStart = 0;
  inGameMenu.gameLoaded = 0;
  LoadMenu();
  FinishLoadMenu(tools.heldName[0] != 0);
}

// Step 28: the options button's or a movie's request opens the menu at once; F4 under its
// conditions.
void StepInGameMenu() {
  bool key = KeyPressed(kKeyF4) != 0;
  if (!gameLoop.menuRequested && !(key && !IsKeyDown(kKeyAnyAlt) && MenuKeysAllowed())) return;
  gameLoop.menuRequested = 0;
  bool toolInHand = TakeSceneForMenu();
  gameLoop.scriptsPaused = 1;
  inGameMenu.newGame = inGameMenu.gameLoaded = inGameMenu.quitAnswer = 0;
  InGameMenu();
  gameLoop.movieRequested = 0;
  bool changes = inGameMenu.gameLoaded || inGameMenu.newGame;
  if (changes)
    ChangeSceneForMenu(inGameMenu.newGame != 0);
  else if (gameLoop.quitVisited && inGameMenu.quitAnswer)
    GoToFarewell();
  else
    ResumeGameChannels();
  gameLoop.scriptsPaused = 0;
  gameLoop.cursorMode = toolInHand ? kModeTool : gameLoop.cursorModeBase;
}

}  // namespace

ActionMove ChooseIdleMove(int facing, int side, bool second, bool even, bool gun) {
  if (second) {
    int product = facing * side;
    if (facing == 0 || product == 1 || product == 2 || product == -4) return {"LD", 0, 1.0f};
    if (product == 4 || product == -1) return {"RD", 0, 1.0f};
    if (facing == 3) return GunMove(facing, side, true, false, even, gun);  // MOW34
    return {};
  }
  // The gun moves of EXTRA 7, where the three-quarter front's random choice is EXTRA 9's coin.
  return GunMove(facing, side, false, facing == 3 && even, even, gun);
}

void RunPeriodicMacros() {
  if (gameLoop.clockCountdown < 0) {
    ActivateMacro("CO60");
    gameLoop.clockCountdown = kClockCountdownRestart;
  }
  int16_t countdown = gameLoop.clockCountdown;
  if (countdown % 1000 == 0) ActivateMacro("CO30");
  if (countdown % 300 == 0) ActivateMacro("CO10");
}

void RunDelayedMacro() {
  if (!gameLoop.delayedMacroArmed) return;
  gameLoop.delayedMacroFrames += 1;
  if (gameLoop.delayedMacroFrames < gameLoop.delayedMacroTarget) return;
  gameLoop.delayedMacroArmed = 0;
  ActivateMacro(gameLoop.delayedMacroName);
}

bool RunFrame() {
  MarkFrame();                                        // 1
  UpdateCursor();                                     // 2
  KeepSafePosition();                                 // 3
  StepPointerFrame();                                 // 4
  StepIdleAnimation();                                // 5
  HandleHotKeys();                                    // 6
  StepTalkTimeout();                                  // 7
  StepExitArrows();                                   // 8
  StepSelector();                                     // 9, 10, 11
  RunPeriodicMacros();                                // 12
  RunDelayedMacro();                                  // 13
  gameLoop.controlLocked = SomeMacroLocks() ? 1 : 0;  // 14
  StepEdgeScrolling();                                // 15
  // A press on the open selector is its own, never the scene's.
  if (selector.open)
    clicks.buttonDown = input.leftButton != 0;
  else
    StepClick(
        {gameLoop.cursorMode, gameLoop.cursorModeBase, AnswerMenuOpen(), sceneLoop.rookIsMenu != 0},
        input.leftButton != 0);  // 16
  RunMacrosForFrame();           // 17
  // The reply runs after the macros, so a TAKE of this frame still cancels it.
  RunRequestedReply(view.scrollX, texts.refusals, texts.refusalWidths);
  UpdateControl();                                             // 18
  if (gameLoop.sceneChangeRequested) return false;             // 19
  StepSpecialSceneScroll();                                    // 20
  StepAnswerMenu();                                            // 21
  StepBlinkingFaces();                                         // 22
  StepTalk();                                                  // 23
  StepHero();                                                  // 24
  StepPersons();                                               // 25
  StepPersonActions();                                         // 25, the persons' insertions
  StepAnimas();                                                // 26
  StepLoadAtStart();                                           // 27
  StepInGameMenu();                                            // 28
  StepToolScreen();                                            // 29
  if (!gameLoop.autosaveDone) StepAutosave();                  // 30
  gameLoop.frameCounter += 1;                                  // 31
  if (appFrame.quitRequested || PumpMessages()) return false;  // 32
  WaitSinceMark(5);                                            // 33
  return true;
}

void GameLoop() {
  StartSession();
  bool quitting = false;
  for (;;) {
    StartScene();
    while (RunFrame()) {
    }
    quitting = !gameLoop.sceneChangeRequested;
    LeaveScene();
    if (gameLoop.movieRequested) PlayBetweenSceneMovie();
    if (quitting || gameLoop.endOfGame) break;
    ChangeScene();
  }
  EndSession(quitting);
}
