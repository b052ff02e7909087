// The scene loop.
#include "session/scene_loop.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "anim/animas.h"
#include "anim/faces.h"
#include "anim/hero_draw.h"
#include "anim/hero_moves.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "anim/scene_refresh.h"
#include "audio/music.h"
#include "audio/sound_output.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "formats/flat_name.h"
#include "formats/game_files.h"
#include "frame/app_frame.h"
#include "frame/configuration.h"
#include "frontend/gui.h"
#include "frontend/movie_player.h"
#include "frontend/talk_text.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/common/paths.h"
#include "platform/host/host.h"
#include "platform/input.h"
#include "resources/pak_archive.h"
#include "script/dialogue.h"
#include "script/interpreter.h"
#include "script/scene_commands.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/language.h"
#include "session/savegames.h"
#include "session/selector.h"
#include "session/session_state.h"
#include "session/tool_screen.h"
#include "world/clicks.h"
#include "world/insertions.h"
#include "world/interaction.h"
#include "world/scene.h"
#include "world/tooltip.h"
#include "world/walkers.h"

namespace {

// The depths given to CreateSprite for the hero's sprite and for each person's sprite.
constexpr int kHeroDepth = 900, kPersonDepth = 2;
constexpr float kPersonSpriteKind = 1.0f;  // 8-bit pictures, scaled and mirrored as drawn
// The y to which ParkHero moves the hero's sprite between scenes.
constexpr int kParkedY = 500;
// In PlaceSavedHero, the hero's x that decides whether the view is scrolled right or brought back
// to 0.
constexpr float kHeroRightEdge = 650.0f;

bool SceneIs(const char* name) {
  return std::strcmp(sceneLoop.sceneFile, name) == 0;
}

// The overlay sprites of a session: the selector, its button highlights and the faces.
void CreateOverlaySprites() {
  CreateSelectorSprites();
  CreateFaceSprites();
}

void RemoveOverlaySprites() {
  RemoveSelectorSprites();
  for (FaceFrame& f : faceFrames) {
    // The id -1 marks a face with no sprite, so later calls skip RemoveSprite for it.
    if (f.sprite >= 0) RemoveSprite(f.sprite);
    f.sprite = -1;
  }
}

// The hero's and the persons' sprites of a scene, clipped to the scene.
void CreateMovingSprites() {
  const SceneView& v = scene.view;
  // The old hero sprite is removed before a new one is made, so the same slot is not created
  // twice.
  if (hero.sprite >= 0) RemoveSprite(hero.sprite);
  hero.sprite = CreateSprite(nullptr, kHeroDepth, kKeepStep, v.clipLeft, v.clipTop, v.clipRight,
                             v.clipBottom, 0);
  CreateShadowSprites(v.clipLeft, v.clipTop, v.clipRight, v.clipBottom);
  // Every person slot is cleared; only the first scene.personCount slots get a sprite, and the
  // rest stay -1.
  for (int i = 0; i < kMaxPersons; ++i) {
    if (personSprites[i] >= 0) RemoveSprite(personSprites[i]);
    personSprites[i] = -1;
    if (i < scene.personCount)
      personSprites[i] = CreateSprite(nullptr, kPersonDepth, kPersonSpriteKind, v.clipLeft,
                                      v.clipTop, v.clipRight, v.clipBottom, 0);
  }
}

void ParkHero() {
  if (hero.sprite >= 0) MoveSprite(hero.sprite, 0, kParkedY);
  for (const ShadowLayer& layer : hero.shadows)
    if (layer.sprite >= 0) HideSprite(layer.sprite);
}

void ResetSceneState() {
  SetVariable(variables.menu, 1);
  gameLoop.autosaveDone = 0;
  gameLoop.sceneChangeRequested = 0;
  gameLoop.playerHasControl = 0;
  gameLoop.scriptsPaused = 0;
  sceneLoop.savingAllowed = 1;
  ParkSelector();
  ResetDialogue();
  ResetClicksForScene();
  ResetFaces();
  // The walk target (-1000) and the last distances (10000) are reset to values far from any scene
  // position.
  hero.walkTargetX = hero.walkTargetY = -1000.0f;
  hero.x = 320.0f;
  hero.y = 240.0f;
  hero.moveScaleFactor = hero.shadowScaleFactor = 1.0f;
  ResetHeroMoves();
  ResetHeroForScene();
  ResetWalkersForScene();
  hero.steppedAside = hero.playerWalk = hero.stepSoundDue = 0;
  hero.lastDistanceX = hero.lastDistanceY = 10000.0f;
  hero.ownerMacro = -1;
  hero.depthCheck = hero.walkAllowed = 1;
  gameClock.heroStepTimer = 0;
  baseBrightness = kSceneBaseBrightness;
  SetMusicFactor(1.0f);
  gameLoop.idleFrames = 0;
  gameLoop.clockCountdown = kClockCountdownStart;
  // The pointer is forced only when no base mode is set; a tool still in hand then overrides it
  // below.
  if (gameLoop.cursorModeBase == 0) gameLoop.cursorMode = kModePointer;
  // A tool that found no free slot at the last scene's end is still in hand.
  if (tools.heldName[0]) gameLoop.cursorMode = kModeTool;
  for (Shared<int16_t>& timer : gameClock.personStepTimers) timer = 0;
  // Every click area starts the scene active, pointable and not quiet, whatever the last scene's
  // script left.
  for (ClickArea& area : scene.areas) {
    area.active = 1;
    area.pointable = 1;
    area.quiet = 0;
  }
  ResetAnimasForScene();
  ResetMacroStates();
  // Sprites are made last, after the animas and macros are reset, using the clip of the scene just
  // loaded.
  CreateMovingSprites();
}

// A savegame's hero: his place and the view that shows him.
void PlaceSavedHero() {
  hero.x = lastSafePosition.x;
  hero.y = lastSafePosition.y;
  hero.scale = lastSafePosition.scale;
  hero.facing = lastSafePosition.facing;
  hero.side = lastSafePosition.side;
  ShowStandingHero(hero.facing, true);  // the scene's INIT leaves him alone: he is shown here
  int x = view.scrollX;
  // A hero right of x = 650 with the view at 0 scrolls it to width - 640, limited to 0…376 and
  // rounded down to a multiple of 4. For example, width 903 gives 263, then 260; width 1100 gives
  // 376. A hero left of 650 in a scrolled view brings it back to 0. Exactly 650 leaves the view as
  // it is.
  if (hero.x > kHeroRightEdge && x == 0 && scene.view.background) {
    int limit = scene.view.background->width - 640;
    x = limit > 376 ? 376 : (limit < 0 ? 0 : limit & ~3);
  } else if (hero.x < kHeroRightEdge && x > 0) {
    x = 0;
  }
  view.scrollX = x;
  display.viewX = x;
}

// The movie over the whole screen: the view stands at the left edge, the cursor is hidden and
// nothing is composed until it ends.
void PlayMovieFile(const std::string& path, int mode) {
  int32_t scroll = view.scrollX;
  view.scrollX = 0;
  display.viewX = 0;
  uint8_t cursorHidden = cursor.hidden;
  cursor.hidden = 1;
  if (OpenMovie(path.c_str(), mode) == 1) {
    // Playback runs until PlayMovieStep stops returning 1, PumpMessages returns true or Escape is
    // held. A movie that fails to open is not played, but the view and cursor are still restored.
    while (PlayMovieStep() == 1 && !PumpMessages() && !IsKeyDown(kKeyEscape)) {
    }
    CloseMovie();
  }
  cursor.hidden = cursorHidden;
  view.scrollX = scroll;
}

}  // namespace

void ArchiveNamesOf(const char* sceneFile, char* action, char* data, size_t capacity) {
  size_t length = std::strlen(sceneFile);
  // The last three characters are dropped and "PHK" or "PH2" is appended. For example,
  // "SC005B.CCG" gives "SC005B.PHK" and "SC005B.PH2"; a name shorter than 3 gives just "PHK" and
  // "PH2". snprintf cuts either name to capacity.
  std::string base(sceneFile, length >= 3 ? length - 3 : 0);
  std::snprintf(action, capacity, "%sPHK", base.c_str());
  std::snprintf(data, capacity, "%sPH2", base.c_str());
}

bool IsSceneFileName(const char* name) {
  return IsFlatSceneName(name, kSceneNameSize - 1);
}

void OpenSceneArchives(const char* sceneFile) {
  char action[kSceneNameSize], data[kSceneNameSize];
  ArchiveNamesOf(sceneFile, action, data, sizeof action);
  sceneLoop.sceneActionPak = OpenPak(GamePath(std::string(kActionFolder) + action).c_str());
  std::string dataPath = GamePath(std::string(kDataFolder) + data);
  sceneLoop.sceneDataPakOpen = 0;
  sceneLoop.sceneDataPak = -1;
  // The data archive is optional. sceneDataPakOpen records whether it opened, so ChangeScene
  // closes only an archive that is really open.
  if (host::FileReadable(dataPath)) {
    sceneLoop.sceneDataPak = OpenPak(dataPath.c_str());
    sceneLoop.sceneDataPakOpen = sceneLoop.sceneDataPak >= 0 ? 1 : 0;
  }
  sceneDataArchive = sceneLoop.sceneDataPak;
  sceneArchive = sceneLoop.sceneActionPak;
}

void LoadSceneFile(const char* sceneFile) {
  std::snprintf(sceneLoop.sceneFile, sizeof sceneLoop.sceneFile, "%s", sceneFile);
  sceneLoop.sceneNumber = SceneNumberOf(sceneFile);
  gameLoop.sceneNumber = sceneLoop.sceneNumber;
  sceneLoop.sceneGroup = SceneGroupOf(sceneLoop.sceneNumber);
  // sceneLoading is set only around LoadScene, and anima timers are off meanwhile. Afterwards they
  // are enabled for at most kMaxAnimaTimers animas.
  gameClock.sceneLoading = 1;
  gameClock.animaTimers = 0;
  LoadScene(sceneFile);
  gameClock.sceneLoading = 0;
  gameClock.animaTimers = std::min(scene.animaCount, kMaxAnimaTimers);
  view.scrollLimit = scene.view.scrollLimit;
  view.leftLimit = 0;
  view.canScroll = scene.view.wide ? 1 : 0;
  view.pendingScroll = scene.view.startScroll;
}

namespace {

// GAMEOVER's menu: a choice box in the middle of the screen; -1 for "Exit" or no box.
int ChooseInBox(const char* title, const char* const* labels, int count) {
  std::string items;
  // Labels are joined with "|". For example, {"Again", "Exit"} gives "Again|Exit".
  for (int i = 0; i < count; ++i) items += (i ? "|" : "") + std::string(labels[i]);
  int id = ChoiceBox(0, 0, items.c_str(), true, title);
  // ChoiceBox returning 0 means no box was opened, so there is nothing to run or close.
  if (!id) return -1;
  int answer = RunChoiceIndex(id);
  CloseGuiWindow(id);
  return answer;
}

}  // namespace

void StartSession() {
  // The hooks are installed before any scene runs, since scene commands, talk, dialogue and the
  // save menus call through them.
  sceneCommandHooks.setSavingAllowed = [](bool allowed) { sceneLoop.savingAllowed = allowed; };
  sceneCommandHooks.wipeScreen = [] { WipeScreen(true); };
  sceneCommandHooks.chooseButton = ChooseInBox;
  gameLoop.lastGotoScene[0] = 0;
  InstallTalkTextHooks();
  InstallDialogueHooks();
  InstallSavegameMenuHooks();
  gameLoop.endOfGame = 0;
  sceneLoop.soundAtStart = soundAvailable ? 1 : 0;
  CreateOverlaySprites();
  for (int16_t& id : personSprites) id = -1;
  gameLoop.cursorMode = gameLoop.cursorModeBase = kModePointer;
  ResetTools();
  tooltip.y = 75;
  toolScreenPending = 0;
  hero.outfit = 0;
  // ROOKISWOJ 0 matches hero.outfit 0, so ApplySavegame's outfit comparison starts from a
  // consistent pair.
  SetVariableByName("ROOKISWOJ", 0);
  DropHeldTool();
  SetCursorPicture(kModePointer);
  ClearAutoIncrement();
  gameLoop.menuRequested = 0;
  hero.placedFromSave = 0;
  gameLoop.quitVisited = 0;
  gameLoop.frameCounter = 0;
  SetVariableByName("LANVER", languageLetter == 'P' ? 1 : 0);
  SetVariableByName("ISSOUND", soundAvailable ? 1 : 0);
  // The light version starts with the gun cursor set and GUN at 1.
  if (lightVersion) {
    SelectCursorIconSet(true);
    SetVariable(variables.gun, 1);
  }
  SetVariable(variables.last, 33);
}

void StartScene() {
  SetVariableByName("LIGHTVER", lightVersion ? 1 : 0);
  sceneLoop.rookIsMenu = GetVariableByName("ROOKISMENU") == 1 ? 1 : 0;
  // In group 3, the auto-increment runs over OCHR (index 0 when that variable is missing), from 0
  // to 60.
  if (sceneLoop.sceneGroup == 3) {
    int number = FindVariable("OCHR");
    AutoIncRange(number < 0 ? 0 : number, 0, 60);
  }
  // The snapshot is taken before the reset and PRE, with the new scene's name already set and
  // heroPlaced 0. Loading it therefore restarts this scene from its entry.
  WriteSceneSnapshot();
  ResetSceneState();
  RunMacroToEnd("PRE");
  RefreshScene();
  SetCursorPicture(gameLoop.cursorMode);
  sceneLoop.specialScene = SceneIs(kSpecialScenes[0]) || SceneIs(kSpecialScenes[1]) ? 1 : 0;
  if (sceneLoop.specialScene) gameLoop.cursorMode = gameLoop.cursorModeBase = kModePointer;
  // Saving is turned off in the three named scenes; SC005B.CCG counts only while the variable last
  // is 0.
  if (SceneIs("SC000C.CCG") || SceneIs("SC002.CCG") ||
      (SceneIs("SC005B.CCG") && GetVariable(variables.last) == 0))
    sceneLoop.savingAllowed = 0;
  // The saved position is applied after PRE and the refresh but before INIT runs. Special scenes
  // never take it.
  if (hero.placedFromSave && !sceneLoop.specialScene) PlaceSavedHero();
  ActivateMacro("INIT");
  // While this stays 0, SaveCurrentGame copies the snapshot instead of capturing the state.
  gameLoop.playerHasActed = 0;
  // The scene-space mouse position is recomputed because the view may have moved while the scene
  // was set up.
  input.mouseX = input.mouseClientX + display.viewX;
  input.mouseY = input.mouseClientY + display.viewY;
}

void KeepSceneBackground() {
  if (!scene.view.background) return;
  // The background is kept in workingBlock.secondPicture so that PlayBetweenSceneMovie can redraw
  // it after a movie.
  Picture16* kept = workingBlock.secondPicture;
  kept->width = scene.view.background->width;
  kept->height = scene.view.background->height;
  CopyRect(0, 0, kept->width, kept->height, AreaOf(scene.view.background.get()), 0, 0,
           AreaOf(kept));
}

void LeaveScene() {
  gameLoop.playerHasControl = 0;
  ParkHero();
  KeepSceneBackground();
  // The held tool is put back before the sprites are hidden, so a tool with a free slot does not
  // stay in hand across scenes.
  PutHeldToolBack();
  if (hero.sprite >= 0) HideSprite(hero.sprite);
  for (int16_t id : personSprites)
    if (id >= 0) HideSprite(id);
  if (talk.talkActive) {
    // With its steps at 0, one more StepTalkingFace runs so the talking face can close before the
    // dialogue is reset.
    talk.talkSteps = 0;
    StepTalkingFace();
  }
  ResetDialogue();
  ResetFaces();
}

void PlayBetweenSceneMovie() {
  for (int channel = 1; channel <= 4; ++channel) StopChannel(channel);
  // Only OUTRO.AVX ends the game, and it is then played in the credits mode.
  if (std::strcmp(gameLoop.movieName, "OUTRO.AVX") == 0) gameLoop.endOfGame = 1;
  // The 14 ms tick lowers the music by 1 a step; the loop only waits (pumping) for the end,
  // and no longer than the tick needs to come down from the highest level.
  FadeMusicOut(1);
  // Waits at most 2 × kMusicLevelMost steps of 14 ms, and stops early once the fade has ended or
  // the music is silenced.
  for (int wait = 0;
       wait < 2 * kMusicLevelMost && !MusicSilenced() && MusicFadeNow().state == kMusicFadingOut;
       ++wait)
    WaitMs(14);
  StopMusic();
  if (hero.sprite >= 0) HideSprite(hero.sprite);
  ReleaseSceneMedia();
  for (int16_t& id : personSprites) {
    if (id >= 0) RemoveSprite(id);
    id = -1;
  }
  AllocateMovieBuffers();
  std::string file = MovieFileOf(gameLoop.movieName);
  if (file.empty())
    LogLine("Movie skipped: bad name %.40s", gameLoop.movieName);
  else
    PlayMovieFile(GamePath(kMoviesFolder + file),
                  gameLoop.endOfGame ? kMovieCredits : kMovieNormal);
  WaitMs(50);
  FreeMovieBuffers();
  const Picture16* kept = workingBlock.secondPicture;
  // The kept background is redrawn only when it has a size, so a movie before any scene leaves the
  // screen as it is.
  if (kept->width && kept->height) DrawPicture16(0, 0, kept);
  DropHeldTool();
  SetCursorPicture(kModePointer);
  // After a movie the session returns to kFirstScene with the menu requested; ChangeScene then
  // starts the menu music.
  std::snprintf(gameLoop.nextSceneFile, sizeof gameLoop.nextSceneFile, "%s", kFirstScene);
  SetVariable(variables.last, 33);
  hero.placedFromSave = 0;
  gameLoop.menuRequested = 1;
  gameLoop.movieRequested = 0;
}

void ChangeScene() {
  // A bad next-scene name ends the program before any archive is closed.
  if (!IsSceneFileName(gameLoop.nextSceneFile)) {
    char text[80];
    std::snprintf(text, sizeof text, "Bad scene name %.40s", gameLoop.nextSceneFile);
    FatalExit(text);
  }
  if (sceneLoop.sceneActionPak >= 0) ClosePak(sceneLoop.sceneActionPak);
  if (sceneLoop.sceneDataPakOpen) ClosePak(sceneLoop.sceneDataPak);
  sceneDataArchive = -1;
  OpenSceneArchives(gameLoop.nextSceneFile);
  LoadSceneFile(gameLoop.nextSceneFile);
  gameLoop.playerHasControl = 0;
  // The scripts stay paused after the load; StartScene runs PRE and starts INIT.
  gameLoop.scriptsPaused = 1;
  if (gameLoop.menuRequested && kMusicEnabled) PlayMusic(kMenuMusic, 1);
  ParkHero();
}

void EndSession(bool quitting) {
  view.leftLimit = 0;
  view.scrollLimit = 376;
  RemoveOverlaySprites();
  if (hero.sprite >= 0) RemoveSprite(hero.sprite);
  hero.sprite = -1;
  for (ShadowLayer& layer : hero.shadows) {
    if (layer.sprite >= 0) RemoveSprite(layer.sprite);
    layer.sprite = -1;
  }
  for (int16_t& id : personSprites) {
    if (id >= 0) RemoveSprite(id);
    id = -1;
  }
  // A scene change only stops the music and closes the archives. Quitting shuts sound down only
  // when it was available at the session's start, then brings the view to the left edge and gives
  // the player control.
  if (!quitting) {
    StopMusic();
    CloseAllPaks();
    return;
  }
  if (sceneLoop.soundAtStart) {
    StopMusic();
    SoundShutdown();
  }
  BringViewToLeftEdge();
  gameLoop.playerHasControl = 1;
}

// The 14 ms callback scrolls the view back; a quitting pump no longer waits, so the clock's own
// sleep paces it. A script may have left a left limit or the scrolling switched off, and a
// stopped timer never moves it: after a bounded wait the view is put at 0 directly.
void BringViewToLeftEdge() {
  view.leftLimit = 0;
  view.canScroll = 1;
  view.scrollDirection = -1;
  // Sleeps 14 ms at most kLeftEdgeWaits times, and stops as soon as the view reaches 0.
  for (int i = 0; i < kLeftEdgeWaits && view.scrollX > 0; ++i) host::Get().clock->SleepMs(14);
  view.scrollDirection = 0;
  // When the timer did not reach 0, the view and the display are set to 0 directly.
  if (view.scrollX != 0) {
    view.scrollX = 0;
    display.viewX = 0;
  }
}
