// The game session: the game clock's tick rule, scene names, whole sessions on the demo game,
// the scene refresh with its fade, and the face portraits.
#include <cstring>
#include <string>
#include <vector>

#include "anim/faces.h"
#include "anim/scene_refresh.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "formats/picture_format.h"
#include "frame/configuration.h"
#include "packed_fixture.h"
#include "platform/input.h"
#include "resources/pak_archive.h"
#include "session/game_init.h"
#include "session/game_loop.h"
#include "session/language.h"
#include "session/scene_loop.h"
#include "session/session_state.h"
#include "session_fixture.h"
#include "world/scene.h"

namespace {

// Reads the back buffer row by row with kBufferWidth as the stride, so (5, 5) is element 5 *
// kBufferWidth + 5; it sees whatever the last draw left there.
uint16_t PixelAt(int x, int y) {
  return backBuffer[y * kBufferWidth + x];
}

// Three callback calls make one 15 ms pass, so 30 calls are 150 ms. From a zeroed clock the first
// ten passes give ten ticks and the eleventh gives two; after that every 30 calls give eleven
// ticks.
TEST(GameClock, ElevenTicksPer150Ms) {
  // The counters are shared globals, so they are zeroed to start the pass count at a known phase;
  // otherwise the extra tick could fall in any chunk.
  gameClock.calls = 0;
  gameClock.tickCounter = 0;
  gameClock.gameTicks = 0;
  gameLoop.scriptsPaused = 0;
  // Counts the ticks that `calls` callbacks add to the running total, so each check is independent
  // of the totals before it.
  auto ticksAfter = [](int calls) {
    uint32_t before = gameClock.gameTicks;
    for (int i = 0; i < calls; ++i) GameClockCallback();
    return gameClock.gameTicks - before;
  };
  EXPECT_EQ(ticksAfter(3 * 10), 10u) << "one tick per 15 ms pass";
  EXPECT_EQ(ticksAfter(3), 2u) << "the eleventh pass runs two";
  for (int period = 0; period < 5; ++period) EXPECT_EQ(ticksAfter(3 * 10), 11u);
  // Both countdowns are taken before the pause so that the pause can be shown to freeze
  // clockCountdown while fastCountdown still drops by one per call, 30 in all.
  int16_t countdown = gameLoop.clockCountdown;
  int32_t fast = gameClock.fastCountdown;
  gameLoop.scriptsPaused = 1;
  EXPECT_EQ(ticksAfter(3 * 10), 0u) << "paused scripts stop the game ticks";
  EXPECT_EQ(gameLoop.clockCountdown, countdown);
  EXPECT_EQ(gameClock.fastCountdown, fast - 30) << "the fast countdown runs on";
  // The flag is global and later tests run in the same process, so it is cleared again.
  gameLoop.scriptsPaused = 0;
}

TEST(Language, TextsInTheFontsCodePages) {
  // 'D' and 'P' pick their own tables and any other letter falls back to English. The expected
  // strings hold raw code-page bytes as escapes and are compared byte for byte.
  SetLanguageTexts('D');
  EXPECT_EQ(texts.quickSaveName, "Schnellspeichern");
  EXPECT_EQ(texts.refusals[1].substr(0, 9), "Damit l\x84s") << "German in code page 437";
  SetLanguageTexts('P');
  EXPECT_EQ(texts.autosaveName, "AUTO - ZAPIS");
  EXPECT_EQ(texts.refusals[2], "Bardzo g\x92upi pomys\x92.") << "Polish in the Mazovia page";
  SetLanguageTexts('X');
  EXPECT_EQ(texts.quickSaveName, "Quick Save") << "any other letter is English";
  EXPECT_EQ(texts.modeNames[4], "Colt");
  EXPECT_EQ(texts.menu[kMenuQuitQuestion], "Are you sure you want to quit playing=?");
  // texts is global, so the language chosen at start-up is put back for the tests that follow.
  SetLanguageTexts(languageLetter);
}

// The menu's slots stand at the numbers the menus use, in every language.
TEST(Language, MenuSlots) {
  // Each case gives a language letter, a slot index and the exact text, with any padding spaces
  // included.
  struct Case {
    char letter;
    int slot;
    const char* text;
  } cases[] = {{'E', 24, "On"},
               {'E', 25, "Off"},
               {'E', 32, " Yes "},
               {'E', 35, "Ok"},
               {'E', 36, "Start a new game"},
               {'E', 42, " REPEAT "},
               {'E', 43, "  QUIT  "},
               {'E', 45, "Pseudo surround music"},
               {'E', 9, ""},
               {'D', 36, "Neues Spiel beginnen"},
               {'D', 26, "Hauptmen\x81"},
               {'D', 24, "An"},
               {'P', 25, "Nie"},
               {'P', 1,
                "Za\x92"
                "aduj gr\x91"}};
  // Every case sets its own language before reading the slot, so the order of the cases does not
  // matter.
  for (const Case& c : cases) {
    SetLanguageTexts(c.letter);
    EXPECT_EQ(texts.menu[c.slot], c.text) << c.letter << " " << c.slot;
  }
  // Pins the slot constants at compile time, so renumbering the menu table breaks the build as
  // well as the cases above.
  static_assert(kMenuTextCount == 46 && kMenuOk == 35 && kMenuNewGame == 36);
  SetLanguageTexts(languageLetter);
}

// The number is read from the digits after "SC" and ignores a trailing letter, so "SC005B.CCG"
// gives 5. Groups follow the number: 5 and 8 give 1, 34 gives 2, 80 gives 3 and 150 gives 4.
TEST(SceneNames, NumbersGroupsAndArchives) {
  struct Case {
    const char* file;
    int number, group;
    const char *action, *data;
  };
  for (const Case& c : {Case{"SC034.CCG", 34, 2, "SC034.PHK", "SC034.PH2"},
                        Case{"SC005B.CCG", 5, 1, "SC005B.PHK", "SC005B.PH2"},
                        Case{"SC080.CCG", 80, 3, "SC080.PHK", "SC080.PH2"},
                        Case{"SC150.CCG", 150, 4, "SC150.PHK", "SC150.PH2"},
                        Case{"SC008B.CCG", 8, 1, "SC008B.PHK", "SC008B.PH2"}}) {
    EXPECT_EQ(SceneNumberOf(c.file), c.number) << c.file;
    EXPECT_EQ(SceneGroupOf(SceneNumberOf(c.file)), c.group) << c.file;
    char action[kSceneNameSize], data[kSceneNameSize];
    // The archive names keep the stem, including any letter, and swap the extension for PHK and
    // PH2. The buffer size is passed so the writes stay inside kSceneNameSize.
    ArchiveNamesOf(c.file, action, data, sizeof action);
    EXPECT_STREQ(action, c.action);
    EXPECT_STREQ(data, c.data);
  }
  // Lower case is accepted. The rejected names cover an empty name, a missing stem, the wrong
  // extension, path separators, a drive prefix and a space.
  for (const char* good : {"SC034.CCG", "sc008b.ccg"}) EXPECT_TRUE(IsSceneFileName(good)) << good;
  for (const char* bad : {"", ".CCG", "SC034.PHK", "../SC034.CCG", "ACTION\\SC034.CCG",
                          "/etc/SC.CCG", "SC 34.CCG", "C:SC034.CCG"})
    EXPECT_FALSE(IsSceneFileName(bad)) << bad;
}

TEST_F(SessionTest, NewGameDrawsTheOfficeAndASecondSessionReusesTheFirst) {
  // The two snapshots are taken at 2400 and 2900 ms, both inside the inactive span from 2200 to
  // 3000 ms.
  uint32_t ticksInactive[2] = {};
  // A new game opens in SC034. The session ends at 1500 ms through the failed credits file set up
  // by PlaySession.
  PlaySession(1500, {});
  EXPECT_STREQ(sceneLoop.sceneFile, "SC034.CCG");
  EXPECT_EQ(sceneLoop.sceneNumber, 34);
  ASSERT_TRUE(scene.view.background);
  // The wall left of the filing cabinet shows the background itself.
  const Picture16& wall = *scene.view.background;
  // This holds only while no element covers (5, 5) and the background's top-left lies on the
  // buffer's top-left.
  EXPECT_EQ(PixelAt(5, 5), wall.Pixels()[5 * wall.width + 5]);
  EXPECT_GE(gameClock.busyFrame, 2u) << "the busy cursor turned while the office loaded";
  EXPECT_GT(gameLoop.frameCounter, 100u);
  std::string path = std::string(RV_TEST_OUT_DIR) + "/office.png";
  // The capture goes to the test output directory for viewing; a failed write fails the test.
  ASSERT_TRUE(b().CapturePng(path)) << path;

  // The raw address of the portrait bytes is kept so the second session can show the buffer was
  // not replaced.
  const void* face = scene.faces[0].main.bytes.get();
  // The second session: the window is deactivated for a while, and the game clock stands.
  PlaySession(4000, {{2200,
                      [] {
                        // Deactivating the window should stop the game clock until it is
                        // reactivated at 3000 ms.
                        b().PostMessage({host::Msg::Activate, host::kWaInactive});
                      }},
                     {2400, [&] { ticksInactive[0] = gameClock.gameTicks; }},
                     {2900, [&] { ticksInactive[1] = gameClock.gameTicks; }},
                     {3000, [] {
                        b().PostMessage({host::Msg::Activate, host::kWaActive});
                      }}});
  EXPECT_EQ(ticksInactive[0], ticksInactive[1]) << "no game tick while the window is inactive";
  // SetUp allocates the working block once, and neither session allocates it again.
  EXPECT_EQ(workingBlock.allocations, 1u);
  EXPECT_EQ(globals.firstSessionLoads, 1u);
  EXPECT_EQ(scene.faces[0].main.bytes.get(), face) << "the portraits were not loaded again";
  EXPECT_EQ(sceneLoop.sceneNumber, 34);
}

TEST_F(SessionTest, SceneChangeToTheFarewellSceneFadesInAndMakesItSpecial) {
  // The fields start at values that mark "not yet seen" until the snapshot at 4400 ms fills them.
  struct Seen {
    int16_t number = -1, mode = -1;
    uint8_t special = 0, saving = 1;
  } seen;
  PlaySession(4500, {{1000,
                      [] {
                        std::strcpy(gameLoop.nextSceneFile, "SC008B.CCG");
                        // Take mode is set first, so the pointer mode seen later must come from
                        // the special scene forcing it.
                        gameLoop.cursorMode = gameLoop.cursorModeBase = kModeTake;
                        fadeRequested = 1;
                        gameLoop.sceneChangeRequested = 1;
                      }},
                     {4400, [&] {
                        // The snapshot is taken at 4400 ms, before the session ends at 4500 ms and
                        // the scene state moves on.
                        seen = {sceneLoop.sceneNumber, gameLoop.cursorMode, sceneLoop.specialScene,
                                sceneLoop.savingAllowed};
                      }}});
  EXPECT_EQ(seen.number, 8);
  EXPECT_EQ(seen.special, 1);
  EXPECT_EQ(seen.mode, kModePointer) << "no cursor action modes in a special scene";
  EXPECT_EQ(seen.saving, 1);
  EXPECT_EQ(fadeRequested, 0) << "the farewell scene's first refresh faded in";
}

TEST_F(SessionTest, ASceneNameThatIsNoFlatSceneFileStopsTheGame) {
  // EXPECT_EXIT runs the session in a child process. A name with a path is not a flat scene file,
  // so the game exits with code 1; the empty pattern accepts any output.
  EXPECT_EXIT(PlaySession(4000, {{1000,
                                  [] {
                                    std::strcpy(gameLoop.nextSceneFile, "../ACTION/SC034.CCG");
                                    gameLoop.sceneChangeRequested = 1;
                                  }}}),
              ::testing::ExitedWithCode(1), "");
}

// A small scene of its own: a background and two elements, one of them hidden.
class RefreshTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    scene.view = SceneView{};
    // A 640 x 480 background filled with 0x1234 replaces the scene view. The compositor keeps a
    // raw pointer to it, so TearDown clears that pointer before the view is reset.
    scene.view.background = NewPicture16(640, 480);
    for (int i = 0; i < 640 * 480; ++i) scene.view.background->Pixels()[i] = 0x1234;
    compositor.background = scene.view.background.get();
    for (int i = 0; i < 2; ++i) {
      SceneEntry& e = scene.entries[i];
      e = SceneEntry{};
      e.picture16 = NewPicture16(20, 20);
      // Entry i is filled with 0x0F00 + i and placed at x = 100 + 200i, y = 100. That puts entry 0
      // over 100..119 and entry 1 over 300..319.
      for (int p = 0; p < 400; ++p) e.picture16->Pixels()[p] = static_cast<uint16_t>(0x0F00 + i);
      e.x = static_cast<int16_t>(100 + 200 * i);
      e.y = 100;
      e.sprite = CreateSprite(e.picture16.get(), i, kKeepStep, 0, 0, 640, 480, 0);
    }
    scene.entries[1].hidden = 1;
    scene.view.entryCount = 2;
    scene.animaCount = 0;
    view.pendingScroll = 0;
    // The buffer is zeroed so that any 0x1234 read afterwards was drawn by the refresh.
    std::memset(backBuffer, 0, sizeof backBuffer);
  }
  void TearDown() override {
    // The sprites are removed before the view that owns their pictures is reset.
    for (int i = 0; i < 2; ++i) RemoveSprite(scene.entries[i].sprite);
    compositor.background = nullptr;
    scene.view = SceneView{};
    SessionTest::TearDown();
  }
};

TEST_F(RefreshTest, DrawsBackgroundAndVisibleElements) {
  RefreshScene();
  EXPECT_EQ(PixelAt(5, 5), 0x1234);
  // (110, 110) lies inside entry 0 and (310, 110) inside the hidden entry 1, so only the first
  // shows its colour.
  EXPECT_EQ(PixelAt(110, 110), 0x0F00);
  EXPECT_EQ(PixelAt(310, 110), 0x1234) << "a hidden element leaves the background";
  EXPECT_EQ(refreshing, 0);
  EXPECT_EQ(compositor.cursorUpdateAllowed, 1);
}

TEST_F(RefreshTest, FadesFromBlackInThirtyTwoSteps) {
  fadeRequested = 1;
  double start = NowMs();
  RefreshScene();
  // 32 steps of at least 70 ms each means the refresh cannot return before 2240 ms.
  EXPECT_GE(NowMs() - start, 32 * 70.0);
  EXPECT_EQ(fadeRequested, 0);
  EXPECT_EQ(PixelAt(5, 5), 0x1234) << "the fade ends on the new picture";
  EXPECT_EQ(PixelAt(110, 110), 0x0F00);
  EXPECT_EQ(compositor.offscreenTarget, 0);
}

TEST_F(RefreshTest, AFadeIntoAWideSceneDrawsItWhole) {
  // The background is 1016 wide, wider than the 640-wide window the sprites were clipped to.
  scene.view.background = NewPicture16(1016, 480);
  for (int i = 0; i < 1016 * 480; ++i) scene.view.background->Pixels()[i] = 0x2345;
  fadeRequested = 1;
  RefreshScene();
  EXPECT_EQ(PixelAt(5, 5), 0x2345);
  EXPECT_EQ(PixelAt(900, 300), 0x2345) << "the part beyond the view is drawn too";
  EXPECT_EQ(PixelAt(110, 110), 0x0F00);
}

// Face portraits on a face of one colour with single-colour eye and mouth pictures.
class FaceTest : public SessionTest {
 protected:
  static PackedPicture8 Packed(int width, int height, uint16_t colour) {
    return FilledPacked8(width, height, colour);
  }
  void SetUp() override {
    SessionTest::SetUp();
    Face& f = scene.faces[2];
    f = Face{};
    // Slot 2 gets a 128 x 128 face of 0x0101 with eyes at (20, 30) and the mouth at (40, 90).
    // faceCount of 3 makes slot 2 valid before the sprites are created.
    f.main = Packed(128, 128, 0x0101);
    f.eyes = {20, 30};
    for (int i = 0; i < 3; ++i) f.eyePictures[i] = Packed(10, 4, static_cast<uint16_t>(0xE000 + i));
    f.mouth = {40, 90};
    for (int i = 0; i < 5; ++i) f.mouthPictures[i] = Packed(16, 6, 0x00F0);
    scene.faceCount = 3;
    CreateFaceSprites();
    view.scrollX = 0;
  }
  void TearDown() override {
    // faceCount goes back to kFirstSceneFace so later tests start without the extra faces.
    for (FaceFrame& f : faceFrames) RemoveSprite(f.sprite);
    scene.faceCount = kFirstSceneFace;
    SessionTest::TearDown();
  }
  // Reads the frame's composed picture, not the screen, so the results do not depend on where the
  // sprite stands.
  static uint16_t Portrait(int side, int x, int y) {
    const Picture16* p = faceFrames[side].picture;
    return p->Pixels()[y * p->width + x];
  }
};

TEST_F(FaceTest, LeftFaceIsMirroredWithItsEyesAtTheMirroredPlace) {
  ShowFace(2, 'L', false);
  EXPECT_TRUE(faceFrames[kFaceLeft].mirrored);
  EXPECT_EQ(faceFrames[kFaceLeft].frameX, 2);
  // Mirroring moves the eye picture to 128 - 20 - 10 = 98, and the frame's offset of 2 makes it
  // 100. On the right side the eyes sit at 20 + 2 = 22.
  EXPECT_EQ(faceFrames[kFaceLeft].eyesX, 128 - 20 - 10 + 2);
  DrawFaceEyes(kFaceLeft, 2);
  // The point (105, 33) lies inside the 10 x 4 eye picture drawn at (100, 32). After DrawFaceEyes
  // with picture 2 it holds 0xE002.
  EXPECT_EQ(Portrait(kFaceLeft, 128 - 20 - 10 + 2 + 5, 30 + 2 + 1), 0xE002);
  ShowFace(2, 'R', false);
  EXPECT_FALSE(faceFrames[kFaceRight].mirrored) << "the right side shows the face as drawn";
  EXPECT_EQ(faceFrames[kFaceRight].frameX, 506);
  EXPECT_EQ(faceFrames[kFaceRight].eyesX, 22);
  ShowFace(2, 'L', true);
  EXPECT_FALSE(faceFrames[kFaceLeft].mirrored);
  EXPECT_EQ(Portrait(kFaceRight, 64, 64), 0x0101) << "the face fills its frame";
}

TEST_F(FaceTest, TalkingFaceBlinksEveryHundredStepsAndEnds) {
  ShowFace(2, 'R', false);
  StartTalkingFace('R');
  talk.talkSteps = 250;
  std::vector<int> blinkStarts;
  for (int step = 0; step < 250; ++step) {
    // Asserting before each step shows the talk stays active for exactly the 250 steps it was
    // given.
    ASSERT_TRUE(talk.talkActive) << step;
    StepTalkingFace();
    if (talk.blinking && talk.blinkIndex == 1) blinkStarts.push_back(step);
  }
  // A blink counts as started on the step where blinkIndex first reads 1, which is every 100 steps
  // from step 0.
  EXPECT_EQ(blinkStarts, (std::vector<int>{0, 100, 200}));
  EXPECT_FALSE(talk.talkActive);
  EXPECT_FALSE(faceFrames[kFaceRight].talking);
  // (50, 95) is the middle of the 16 x 6 mouth placed at (40 + 2, 90 + 2).
  EXPECT_EQ(Portrait(kFaceRight, 40 + 2 + 8, 90 + 2 + 3), 0x00F0) << "the mouth is drawn";
}

TEST_F(FaceTest, TalkEndsWhenItsFaceIsHiddenOrTheButtonCutsItShort) {
  ShowFace(2, 'R', false);
  StartTalkingFace('R');
  talk.talkSteps = 100;
  HideFace('R');
  StepTalkingFace();
  EXPECT_FALSE(talk.talkActive) << "a hidden face ends the talk at its next step";

  ShowFace(2, 'L', false);
  StartTalkingFace('L');
  talk.talkSteps = 100;
  talk.interruptible = true;
  // The cut needs all three: an interruptible talk, TalkOnOff set and the left button down. The
  // button is released right after the step so it does not leak into later code.
  config.TalkOnOff = 1;
  input.leftButton = 1;
  StepTalkingFace();
  input.leftButton = 0;
  EXPECT_FALSE(talk.talkActive) << "the left button cuts an interruptible talk short";
  EXPECT_FALSE(talk.interruptible);
}

// The farewell scene ends the program by itself after its pause (EXITTODOS: the music down,
// the screen wiped), or at once when Enter ends the pause (EXITGAME); both with code 1.
TEST_F(SessionTest, TheFarewellEndsTheProgramAfterItsPauseOrOnEnter) {
  auto toFarewell = [] {
    std::strcpy(gameLoop.nextSceneFile, "SC008B.CCG");
    gameLoop.sceneChangeRequested = 1;
  };
  auto enter = [] { input.lastChar = 13; };
  // Enter at 2000 ms ends the pause before the session's end at 3000 ms, and the game exits with
  // code 1.
  EXPECT_EXIT(PlaySession(3000, {{1000, toFarewell}, {2000, enter}}), ::testing::ExitedWithCode(1),
              "");
  // With no key pressed, the pause runs out before 9000 ms and the program exits on its own.
  EXPECT_EXIT(PlaySession(9000, {{1000, toFarewell}}), ::testing::ExitedWithCode(1), "");
  // Before its pause is over the scene stays (the session then ends as the last movie ends it).
  PlaySession(3500, {{1000, toFarewell}});
  EXPECT_EQ(sceneLoop.sceneNumber, 8);
}

}  // namespace
