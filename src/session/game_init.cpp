// Game initialisation and the two game timers.
#include "session/game_init.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "anim/faces.h"
#include "anim/films.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "anim/scene_refresh.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "formats/game_files.h"
#include "frame/app_frame.h"
#include "frame/configuration.h"
#include "frontend/gui.h"
#include "frontend/ingame_menu.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/common/process_lock.h"
#include "platform/input.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"
#include "script/film_commands.h"
#include "script/variables.h"
#include "session/game_loop.h"
#include "session/language.h"
#include "session/scene_loop.h"
#include "session/selector.h"
#include "session/session_state.h"
#include "world/interaction.h"
#include "world/scene.h"

// The program-wide asset store: LoadGlobalAssets fills it, DrawFirePicture reads its fire names,
// and StartGameSession hands its GUI pictures and sound banks to the GUI.
GlobalAssets globals;
// Stays 1 until StartGameSession has loaded its first scene. While it is 1, LoadGlobalAssets also
// loads the faces, the walking and turning shadow masks and both sound banks, so later sessions
// keep those from the first.
uint8_t firstSession = 1;

namespace {

constexpr int kSceneWidth = 1016, kSceneHeight = 480;
constexpr int kFireScene = 201, kFireX = 304, kFireY = 61;
// Three belt copies make a tool strip 2376 pixels wide and 48 high.
constexpr int kBeltWidth = 792, kBeltHeight = 48, kBelts = 3;
constexpr size_t kWorkBufferBytes = 830000;
constexpr size_t kGeneralBufferBytes = 200000, kLargeWorkBufferBytes = 560000;

// A header plus two bytes per pixel. For example, 1016 x 480 gives sizeof(Picture16) + 975360
// bytes.
constexpr size_t PictureBytes(int width, int height) {
  return sizeof(Picture16) + static_cast<size_t>(width) * height * 2;
}

// Builds only the header in place inside the working block, with the pixels following it. `at`
// must have PictureBytes(width, height) of room.
Picture16* PlacePicture(uint8_t* at, int width, int height) {
  return new (at) Picture16{static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
}

// The fire scene's fade shows a burning picture over each step.
void DrawFirePicture(int step, int x) {
  // Fades in every other scene draw nothing here. `step` indexes fireNames, so it must stay below
  // kFirePictures.
  if (sceneLoop.sceneNumber != kFireScene) return;
  Picture16Ptr fire = LoadPicture16(globalArchives.globalPak, globals.fireNames[step]);
  // A picture missing from the archive is skipped; otherwise it is drawn at its fixed place moved
  // right by x.
  if (fire) DrawPicture16(x + kFireX, kFireY, fire.get());
}

void LoadGlobalFaces() {
  for (int set = 0; set < 2; ++set) {
    const GlobalFaceSet& g = kGlobalFaces[set];
    Face& face = scene.faces[set];
    // Resetting the face first drops any pictures from an earlier load. snprintf truncates a
    // person name that is too long for the field.
    face = Face{};
    std::snprintf(face.name, sizeof face.name, "%s", g.person);
    std::string prefix = g.prefix;
    face.main = LoadGlobalPacked(prefix + "F.PBM");
    face.eyes = {static_cast<int16_t>(g.eyesX), static_cast<int16_t>(g.eyesY)};
    for (int n = 0; n < 3; ++n)
      face.eyePictures[n] = LoadGlobalPacked(Numbered((prefix + "E").c_str(), n + 1, 1, ".PBM"));
    face.mouth = {static_cast<int16_t>(g.mouthX), static_cast<int16_t>(g.mouthY)};
    for (int n = 0; n < 5; ++n)
      face.mouthPictures[n] = LoadGlobalPacked(Numbered((prefix + "M").c_str(), n + 1, 1, ".PBM"));
  }
}

// All runs are flattened into one array in the order they are listed, with i shared across runs.
// Names beyond kCursorAnimationPictures are never loaded.
void LoadCursorAnimations() {
  int i = 0;
  for (const CursorRunName& r : kCursorRunNames)
    for (int n = r.first; n <= r.last && i < kCursorAnimationPictures; ++n)
      cursor.animations[i++] = LoadGlobal16(Numbered(r.prefix, n, r.digits, ".BM"));
}

// The oval windows' clearing tables, "CM<width>.BIN": 80 little-endian counts each.
void LoadOvalTables() {
  for (int i = 0; i < kOvalSizes; ++i) {
    std::string name = Numbered("CM", kOvalWidths[i], 3, ".BIN");
    // Zeroed first, so a short or missing file leaves the remaining counts at 0.
    uint8_t bytes[kOvalRows * 2] = {};
    LoadPakFile(GlobalArchiveOf(name.c_str()), name.c_str(), bytes, sizeof bytes);
    for (int r = 0; r < kOvalRows; ++r)
      ovalWindows.clearing[i][r] = static_cast<uint16_t>(bytes[2 * r] | bytes[2 * r + 1] << 8);
  }
}

// The oval windows' border masks, packed and unpacked here once. Sizes 1 to 6 take them in
// order; 310 and 316 share the 312 ring, which is why it is named twice.
void LoadOvalBorders() {
  static const int kMasks[kOvalBorders] = {240, 260, 280, 300, 312, 312};
  for (int i = 0; i < kOvalBorders; ++i) {
    std::string name = Numbered("IM", kMasks[i], 3, ".PBM");
    PackedPicture8 packed = LoadPackedPicture8(GlobalArchiveOf(name.c_str()), name.c_str());
    // The slot is emptied before loading, so a failed load or unpack leaves it empty rather than
    // holding a stale mask.
    ovalWindows.borders[i].reset();
    if (!packed) continue;
    Picture8Ptr mask = NewPicture8(packed.Width(), packed.Height());
    // Header plus one byte per pixel, passed to UnpackInto as the limit. If the unpack fails, the
    // new mask is freed when `mask` goes out of scope.
    size_t capacity = sizeof(Picture8) + size_t{packed.Width()} * packed.Height();
    if (UnpackInto(packed, reinterpret_cast<uint8_t*>(mask.get()), capacity))
      ovalWindows.borders[i] = std::move(mask);
  }
}

// The first scene's name: the base name up to its first "." (after the first character),
// with ".CCG".
void SetFirstScene(const char* base) {
  // Four bytes shorter than kSceneNameSize, which leaves room for ".CCG".
  char name[kSceneNameSize - 4];
  std::snprintf(name, sizeof name, "%s", base);
  // The search starts after the first character, so a leading dot is kept. An empty name is not
  // searched. "SC034" and "SC034.X" both become "SC034.CCG".
  if (char* dot = name[0] ? std::strchr(name + 1, '.') : nullptr) *dot = 0;
  std::snprintf(gameLoop.nextSceneFile, sizeof gameLoop.nextSceneFile, "%s.CCG", name);
}

void CreateSessionCursorSprites() {
  // Both sprites cover the whole 1016 x 480 scene. The cursor starts as the first pointer picture;
  // BusyCursorStep may replace it while a scene loads.
  sessionSprites.pointerFrame =
      CreateSprite(globals.pointerFrame.get(), 1999, kKeepStep, 0, 0, kSceneWidth, kSceneHeight, 0);
  sessionSprites.cursorPicture = cursor.pointers[0].get();
  sessionSprites.cursor = CreateSprite(sessionSprites.cursorPicture, kCursorDepth, kKeepStep, 0, 0,
                                       kSceneWidth, kSceneHeight, 0);
}

void RemoveSessionCursorSprites() {
  if (sessionSprites.pointerFrame >= 0) RemoveSprite(sessionSprites.pointerFrame);
  if (sessionSprites.cursor >= 0) RemoveSprite(sessionSprites.cursor);
  // -1 marks "no sprite". Other code tests for it, and a second call does nothing.
  sessionSprites.pointerFrame = sessionSprites.cursor = -1;
}

// One game tick: the script timer variable, the talk counters, the step and frame timers and
// the periodic clock.
void GameTick() {
  // Timers run at different rates: the hero step and anima timers drop below zero without limit,
  // the talk countdown and person timers stop at zero, and RunPeriodicMacros restarts
  // clockCountdown once it falls below zero.
  StepAutoIncrement(false);
  if (talk.talkActive) gameClock.talkCounter = gameClock.talkCounter + 1;
  if (gameClock.talkTextCountdown > 0)
    gameClock.talkTextCountdown = static_cast<int16_t>(gameClock.talkTextCountdown - 1);
  gameClock.heroStepTimer = static_cast<int16_t>(gameClock.heroStepTimer - 1);
  // Read once, so this tick's loop bound cannot change while it runs.
  int animas = gameClock.animaTimers;
  for (int i = 0; i < animas; ++i)
    gameClock.animaFrameTimers[i] = static_cast<int16_t>(gameClock.animaFrameTimers[i] - 1);
  for (Shared<int16_t>& timer : gameClock.personStepTimers)
    if (timer > 0) timer = static_cast<int16_t>(timer - 1);
  gameLoop.clockCountdown = static_cast<int16_t>(gameLoop.clockCountdown - 1);
  gameClock.gameTicks = gameClock.gameTicks + 1;
}

void ScrollStep() {
  // Cleared on every call, so MenuKeysAllowed sees only a scroll made since the last callback.
  view.scrolledThisTick = 0;
  int direction = view.scrollDirection;
  if (!view.canScroll || direction == 0) return;
  int x = view.scrollX;
  if ((direction > 0 && x < view.scrollLimit) || (direction < 0 && x > view.leftLimit)) {
    int step = direction > 0 ? 4 : -4;
    view.scrollX = x + step;
    display.viewX = x + step;
    // The view, the display and the mouse all move 4 pixels together, so the cursor keeps its
    // place on the screen.
    input.mouseX = input.mouseX + step;
    view.scrolledThisTick = 1;
  }
}

void BusyCursorStep() {
  // Runs only while a scene loads. slowCountdown falls on every third game clock call; at zero or
  // below, it restarts at kBusyPeriod and the frame advances.
  if (!gameClock.sceneLoading || gameClock.slowCountdown > 0) return;
  gameClock.slowCountdown = GameClockState::kBusyPeriod;
  gameClock.busyFrame = gameClock.busyFrame + 1;
  // The frame number modulo kBusyCursorCycle picks the picture. A missing picture keeps the
  // previous one.
  const Picture16* picture = globals.busyCursor[gameClock.busyFrame % kBusyCursorCycle].get();
  if (picture) sessionSprites.cursorPicture = picture;
}

// Windowed, every third call: whether the system's cursor lies inside the client area. Outside,
// the buttons count as released.
void CursorInsideStep() {
  if (!IsWindowed()) {
    appFrame.gameCursorInside = 1;
    return;
  }
  // SceneCallback increments callbackCalls before this runs, so the check happens on calls 3, 6, 9
  // and so on.
  if (gameClock.callbackCalls % 3 != 0) return;
  bool inside = host::Get().window->CursorInClient();
  appFrame.gameCursorInside = inside ? 1 : 0;
  if (!inside) {
    // Clearing the buttons keeps a press that left the window from staying down.
    input.mouseButtons = 0;
    input.leftButton = 0;
    input.rightButton = 0;
  }
  host::Get().window->PostSetCursor();
}

// The scene load pumps the window between its steps, a tick each, so the busy cursor turns.
// Until the refresh draws the new scene the screen shows the old one, kept in the second
// picture buffer, and the cursor is composed over that.
void SceneLoadProgress() {
  compositor.background = workingBlock.secondPicture;
  // The 5 ms pause lets the timers run, so the busy cursor advances between load steps.
  WaitMs(5);
}

}  // namespace

// A larger belt is cut to its place.
void BuildToolStrip() {
  Picture16* strip = workingBlock.toolStrip;
  // The strip is cleared first, so it stays blank when the belt is missing. It is written in the
  // working block, which must already be allocated.
  ClearRect(0, 0, strip->width, strip->height, AreaOf(strip));
  if (!globals.belt) return;
  Picture16* belt = globals.belt.get();
  // Copies go to x = 0, 792 and 1584. Each is clipped to 792 pixels so a wider belt cannot overlap
  // the next copy.
  for (int i = 0; i < kBelts; ++i)
    CopyRect(0, 0, std::min<int>(belt->width, kBeltWidth), belt->height, AreaOf(belt),
             i * kBeltWidth, 0, AreaOf(strip));
}

void AllocateWorkingBlock() {
  // Allocated only once. Later calls keep the same block and every pointer into it.
  if (workingBlock.bytes) return;
  const size_t scenePicture = PictureBytes(kSceneWidth, kSceneHeight);
  const size_t strip = PictureBytes(kBelts * kBeltWidth, kBeltHeight);
  const size_t portrait = PictureBytes(kPortraitSize, kPortraitSize);
  const size_t screen = PictureBytes(640, 480);
  // Regions are carved out in this exact order below, so any size added here needs its own next()
  // call in the same position.
  const size_t sizes[] = {scenePicture,
                          scenePicture,
                          kWorkBufferBytes,
                          kWorkPictureBytes,
                          kGeneralBufferBytes,
                          kLargeWorkBufferBytes,
                          strip,
                          portrait,
                          portrait,
                          screen,
                          screen,
                          kFilmBufferBytes};
  size_t total = 0;
  for (size_t s : sizes) total += s;
  workingBlock.bytes = std::make_unique<uint8_t[]>(total);
  workingBlock.size = total;
  workingBlock.allocations += 1;
  uint8_t* at = workingBlock.bytes.get();
  // A bump allocator: it returns the current position and moves it forward by size.
  auto next = [&](size_t size) {
    uint8_t* region = at;
    at += size;
    return region;
  };
  workingBlock.backgroundCopy = PlacePicture(next(scenePicture), kSceneWidth, kSceneHeight);
  workingBlock.secondPicture = PlacePicture(next(scenePicture), kSceneWidth, kSceneHeight);
  workingBlock.workBuffer = next(kWorkBufferBytes);
  workingBlock.workPicture = next(kWorkPictureBytes);
  workingBlock.generalBuffer = next(kGeneralBufferBytes);
  workingBlock.largeWorkBuffer = next(kLargeWorkBufferBytes);
  workingBlock.toolStrip = PlacePicture(next(strip), kBelts * kBeltWidth, kBeltHeight);
  // sizes reserves exactly two portrait regions, so this loop relies on portraits having two
  // entries.
  for (Picture16*& p : workingBlock.portraits)
    p = PlacePicture(next(portrait), kPortraitSize, kPortraitSize);
  workingBlock.fadePicture = PlacePicture(next(screen), 640, 480);
  workingBlock.fadeGoal = PlacePicture(next(screen), 640, 480);
  workingBlock.filmBuffer = next(kFilmBufferBytes);
}

void LoadGlobalAssets() {
  for (int i = 0; i < kBusyCursorFrames; ++i)
    globals.busyCursor[i] = LoadGlobal16(Numbered("CD", 2 * i, 2, ".BM"));
  const char* pointers[kPointerCursors] = {"WSK.BM", "WSK_PLUS.BM", "WSK_MIN.BM"};
  for (int i = 0; i < kPointerCursors; ++i) cursor.pointers[i] = LoadGlobal16(pointers[i]);
  globals.elementList = LoadGlobalBytes(kElementList);
  if (firstSession) LoadGlobalFaces();
  globals.belt = LoadGlobal16("BELKA.BM");
  // Must follow the belt load, because it copies globals.belt.
  BuildToolStrip();
  globals.pointerFrame = LoadGlobal16("RAMKA.BM");
  globals.gun[0] = LoadGlobal16("SPLUWA_2.BM");
  for (int i = 1; i < kGunPictures; ++i)
    globals.gun[i] = LoadGlobal16(Numbered("KOLT", i, 2, ".BM"));
  LoadGeneralShadowMask();
  if (firstSession) LoadWalkingShadowMasks();
  // Only the names FIR00.bm to FIR31.bm are stored here. DrawFirePicture loads each picture when
  // its fade step comes.
  for (int i = 0; i < kFirePictures; ++i)
    std::snprintf(globals.fireNames[i], sizeof globals.fireNames[i], "FIR%02d.bm", i);
  if (firstSession) {
    LoadTurningShadowMasks();
    globals.effectBank = LoadGlobalBytes("SFX.S16");
    globals.talkBank = LoadGlobalBytes("TALK.S16");
    globals.firstSessionLoads += 1;
  }
  LoadCursorAnimations();
  globals.guiFrame = LoadGlobal16("RAMA.BM");
  globals.slider = LoadGlobal16("SUWAK.BM");
  LoadOvalTables();
  LoadOvalBorders();
}

void WipeScreen(bool paced) {
  uint16_t* pixels = backBuffer;
  for (int step = 0, top = 0, bottom = kBufferHeight - 2; top <= bottom;
       ++step, top += 2, bottom -= 2) {
    // Each step clears two rows from each edge; the first step clears rows 0, 1, H-2 and H-1.
    // Where top meets bottom, the rows overlap harmlessly.
    for (int row : {top, top + 1, bottom, bottom + 1})
      std::memset(pixels + static_cast<size_t>(row) * kBufferWidth, 0, kBufferWidth * 2);
    // When paced, the wipe waits 5 ms every fifth step and 50 ms at the end. When unpaced, it
    // clears at once.
    if (paced && step % 5 == 4) WaitMs(5);
  }
  if (paced) WaitMs(50);
}

void GameClockCallback() {
  // fastCountdown falls on every 5 ms call; everything below runs on every third call, that is,
  // every 15 ms.
  gameClock.fastCountdown = gameClock.fastCountdown - 1;
  uint32_t calls = gameClock.calls + 1;
  if (calls < 3) {
    gameClock.calls = calls;
    return;
  }
  gameClock.calls = 0;
  gameClock.slowCountdown = gameClock.slowCountdown - 1;
  // Every tenth pass (after the first eleven) runs two game ticks: 11 ticks per 150 ms.
  for (;;) {
    // While scripts are paused, no tick runs but tickCounter still advances, so the extra-tick
    // rhythm keeps its place.
    if (!gameLoop.scriptsPaused) GameTick();
    uint32_t count = gameClock.tickCounter + 1;
    if (count < 11) {
      gameClock.tickCounter = count;
      return;
    }
    gameClock.tickCounter = 0;
  }
}

void SceneCallback() {
  // Incremented first, so CursorInsideStep sees this call's count.
  gameClock.callbackCalls = gameClock.callbackCalls + 1;
  if (soundAvailable && kMusicEnabled) FadeMusicTick();
  BusyCursorStep();
  ScrollStep();
  CursorInsideStep();
}

void StartGameSession() {
  // This must come first: LoadGlobalAssets builds the tool strip inside the working block.
  AllocateWorkingBlock();
  gameLoop.playerHasControl = 1;
  sceneLoop.sceneGroup = 0;
  fadeRequested = 0;
  fadeStepHook = DrawFirePicture;
  // Until the selector itself arrives, closing it is clearing its flag.
  closeSelectorHook = CloseSelector;
  if (kMusicEnabled) SetMusicName(kMenuMusic);
  SetFirstScene("SC034");
  SetVariable(variables.last, 33);
  globalArchives.resourcePak = OpenPak(GamePath(kResourcePak).c_str());
  globalArchives.globalPak = OpenPak(GamePath(kGlobalPak).c_str());
  effects.globalArchive = globalArchives.globalPak;
  LoadGlobalAssets();
  // The timers started below run no GameTick until something clears this, such as QuitKey or
  // StepInGameMenu.
  gameLoop.scriptsPaused = 1;
  SetLanguageTexts(languageLetter);
  InitWindows(PumpMessages);
  // A sound bank that is empty, or was never loaded, is passed as null.
  gui.assets = {globals.guiFrame.get(), globals.slider.get(),
                globals.effectBank.empty() ? nullptr : globals.effectBank.data(),
                globals.talkBank.empty() ? nullptr : globals.talkBank.data()};
  fullScreenQuestionBox = ErrorQuestionBox;
  inGameMenu = InGameMenuState{};
  inGameMenu.texts = texts.menu;
  LoadHeroOutfit(false);
  SizeShadowLayers();
  ResetHeroForSession();
  ResetShadowLayers();
  WipeScreen(false);
  // The timers start only after the screen is wiped.
  StartTimer(kGameClockSlot, kGameClockPeriodMs, GameClockCallback, kMultimediaTimer);
  StartTimer(kCallbackSlot, kCallbackPeriodMs, SceneCallback, kMultimediaTimer);
  host::CrtSeed(static_cast<uint32_t>(host::Get().clock->Now() / 1000000000ull));
  OpenSceneArchives(gameLoop.nextSceneFile);
  LoadVariables(globalArchives.globalPak);
  SelectCursorIconSet(GetVariable(variables.gun) != 0);
  KeepSceneBackground();
  // The cursor exists before the first load, so that the busy cursor shows while it loads.
  CreateSessionCursorSprites();
  // Set only for this session's loads and cleared once the game loop returns.
  sceneLoadProgress = SceneLoadProgress;
  LoadSceneFile(gameLoop.nextSceneFile);
  // A menu result of 3 makes StepLoadAtStart open the load menu in the first frame.
  gameLoop.loadAtStart = menuResult == 3 ? 1 : 0;
  firstSession = 0;
  GameLoop();
  // The timers stop before the cursor sprites are removed, so no callback touches sessionSprites
  // while they go.
  StopTimer(kGameClockSlot);
  StopTimer(kCallbackSlot);
  sceneLoadProgress = nullptr;
  RemoveSessionCursorSprites();
}
