// Films: the framed and composed players on a scene of one colour, in virtual time, with the
// sound trace; the oval window; and the global film's loading.
#include "anim/films.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "draw/working_block.h"
#include "formats/picture_format.h"
#include "formats/text_scramble.h"
#include "platform/display.h"
#include "resources/pak_archive.h"
#include "script/game_loop_state.h"
#include "session/game_init.h"
#include "world/scene.h"

namespace {

// The whole background has this colour, so any pixel still showing it after a film proves the
// film's box was removed there.
constexpr uint16_t kScene = 0x1234;

// The back buffer is stored row by row, each row kBufferWidth pixels wide.
uint16_t PixelAt(int x, int y) {
  return backBuffer[y * kBufferWidth + x];
}

// Film files are stored passed through ScrambleBytes, in the form the loaders read.
std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleBytes(bytes.data(), bytes.size());
  return bytes;
}

// A packed picture of one colour; with `split`, its right half in a second colour.
std::vector<uint8_t> Frame(int w, int h, uint16_t colour, uint16_t split = 0) {
  // Pixels are written as 2 on the left and 4 on the right half. A split of 0 means no second
  // half, so 0 cannot serve as the second colour.
  Picture8Ptr p = NewPicture8(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  p->colours[1] = colour;
  p->colours[2] = split;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->Pixels()[y * w + x] = split && x >= w / 2 ? 4 : 2;
  return WritePackedPicture8(*p);
}

struct Snapshot {
  // The position to read; pixel is filled in by the callback scheduled in At.
  int x = 0, y = 0;
  uint16_t pixel = 0;
};

class FilmTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    b().Show();
    // Each test starts with a windowed display, empty sprites, a fresh compositor, and a back
    // buffer that is all kScene.
    InitDisplay(nullptr);
    ASSERT_EQ(SetupDisplay(kDisplayWindowed, 640, 480, 16, kBufferWidth, kBufferHeight, 0), 0);
    ClearSprites();
    compositor = Compositor{};
    AllocateWorkingBlock();
    background_ = NewPicture16(1024, 480);
    for (int i = 0; i < 1024 * 480; ++i) background_->Pixels()[i] = kScene;
    compositor.background = compositor.captureBackground = background_.get();
    DrawPicture16(0, 0, background_.get());
    view.scrollX = 0;
    gameLoop.scriptsPaused = 0;
    filmStats = FilmStats{};
    sessionSprites.cursor = sessionSprites.pointerFrame = -1;
    // Zeroed oval tables and no borders mean only tests that set them up get an oval window.
    for (auto& table : ovalWindows.clearing)
      for (uint16_t& n : table) n = 0;
    for (auto& border : ovalWindows.borders) border.reset();
    // The films' EFFECT KARTKA lines refer to this one scene sound, backed by a 2205-sample clip.
    scene.soundCount = 1;
    std::strcpy(scene.sounds[0].name, "KARTKA.SND");
    SceneSamples({"KARTKA.SND"}, 2205);
  }
  void TearDown() override {
    // Scenes, archive handles and the compositor are globals, so they are reset here before the
    // next test.
    compositor = Compositor{};
    scene.soundCount = 0;
    scene.sounds[0] = SceneSound{};
    sceneArchive = -1;
    globalArchives.globalPak = globalArchives.resourcePak = -1;
    AudioTest::TearDown();
  }

  // The scene's film file and pictures, loaded as a scene load would.
  void Scene(const std::string& films, std::vector<PakItem> pictures) {
    // The film text is stored in the same pak as the pictures under the name T.FCM.
    pictures.push_back({"T.FCM", Scrambled(films)});
    // Each call numbers its pak afresh, so a second call in one test does not overwrite a pak that
    // is already open.
    Write(dir_ + "/FILMS" + std::to_string(++packs_) + ".PAK", Pak(pictures));
    sceneArchive = OpenPak((dir_ + "/FILMS" + std::to_string(packs_) + ".PAK").c_str());
    ASSERT_GE(sceneArchive, 0);
    LoadFilms("T.FCM");
  }
  void Global(std::vector<PakItem> items) {
    Write(dir_ + "/G" + std::to_string(++packs_) + ".PAK", Pak(items));
    globalArchives.globalPak = OpenPak((dir_ + "/G" + std::to_string(packs_) + ".PAK").c_str());
    // Effects are read from the same archive as the global films.
    effects.globalArchive = globalArchives.globalPak;
  }
  // Reads a pixel at a moment of the film, counted from now.
  Snapshot* At(double ms, int x, int y) {
    // Each Snapshot is owned by its unique_ptr, so the pointer handed out stays valid while shots_
    // grows, until the test ends.
    shots_.push_back(std::make_unique<Snapshot>());
    Snapshot* s = shots_.back().get();
    s->x = x;
    s->y = y;
    // ms is scaled by 1e6 into virtual clock units. The callback reads the pixel at that exact
    // moment, while the film is still playing.
    b().Schedule(b().VirtualNow() + static_cast<uint64_t>(ms * 1e6),
                 [s] { s->pixel = PixelAt(s->x, s->y); });
    return s;
  }
  // The virtual time of the first trace line holding `text`, from `start`; -1 when none.
  static double TraceMs(const std::string& text, double start) {
    std::vector<std::string> lines = Trace(text);
    if (lines.empty()) return -1;
    // stod reads the number at the start of the line, the time the line was written.
    return std::stod(lines[0]) - start;
  }

  Picture16Ptr background_;
  std::vector<std::unique_ptr<Snapshot>> shots_;
  int packs_ = 0;
};

TEST_F(FilmTest, TenFramesOfAHundredMsAndTheClosingWaitWithTheEffectOnTheThirdFrame) {
  Scene(
      "[PHOTO] 100 A.PBM B.PBM C.PBM EFFECT KARTKA 0 0 40 "
      "D.PBM E.PBM F.PBM G.PBM H.PBM I.PBM J.PBM\n",
      {{"A.PBM", Frame(40, 30, 0x0001)},
       {"B.PBM", Frame(40, 30, 0x0002)},
       {"C.PBM", Frame(40, 30, 0x0003)},
       {"D.PBM", Frame(40, 30, 0x0004)},
       {"E.PBM", Frame(40, 30, 0x0005)},
       {"F.PBM", Frame(40, 30, 0x0006)},
       {"G.PBM", Frame(40, 30, 0x0007)},
       {"H.PBM", Frame(40, 30, 0x0008)},
       {"I.PBM", Frame(40, 30, 0x0009)},
       {"J.PBM", Frame(40, 30, 0x000A)}});
  Snapshot* second = At(150, 320, 240);
  Snapshot* last = At(1050, 320, 240);
  double start = NowMs();
  PlayFramedFilm("photo", 320, 240, false);
  double took = NowMs() - start;
  // Each frame waits for its 100 ms past the mark in 5 ms ticks; the closing wait is 300 ms.
  EXPECT_GE(took, 10 * 100 + 300);
  EXPECT_LE(took, 10 * 105 + 305);
  // At 150 ms the second frame shows, since it spans 100 to 200. At 1050 ms the tenth frame has
  // ended, but the closing wait runs to 1300.
  EXPECT_EQ(second->pixel, 0x0002);
  EXPECT_EQ(last->pixel, 0x000A) << "the last frame stays through the closing wait";
  double effect = TraceMs("effect KARTKA.SND", start);
  // The effect follows C.PBM, the third name, so it fires between 200 and 300 ms.
  EXPECT_GE(effect, 2 * 100) << "not before the third frame";
  EXPECT_LT(effect, 3 * 100);
  EXPECT_EQ(Trace("effect KARTKA.SND").size(), 2u) << "channel 0 plays on channels 1 and 2";
  EXPECT_EQ(PixelAt(320, 240), kScene) << "the box is removed";
  EXPECT_EQ(compositor.cursorUpdateAllowed, 1);
}

TEST_F(FilmTest, WhilePausedThePictureStaysAndNoEffectFires) {
  Scene("[F] 100 A.PBM B.PBM EFFECT KARTKA 1 0 40 C.PBM\n", {{"A.PBM", Frame(40, 30, 0x0001)},
                                                             {"B.PBM", Frame(40, 30, 0x0002)},
                                                             {"C.PBM", Frame(40, 30, 0x0003)}});
  double start = NowMs();
  // The pause starts 50 ms in and lifts at 600 ms; the snapshot at 500 falls inside it.
  b().Schedule(b().VirtualNow() + 50 * headless::kMs, [] { gameLoop.scriptsPaused = 1; });
  b().Schedule(b().VirtualNow() + 600 * headless::kMs, [] { gameLoop.scriptsPaused = 0; });
  Snapshot* paused = At(500, 320, 240);
  PlayFramedFilm("F", 320, 240, false);
  // The name had moved on to B before the pause came; B is drawn again while it lasts.
  EXPECT_EQ(paused->pixel, 0x0002);
  EXPECT_GE(TraceMs("effect KARTKA.SND", start), 600);
  // Playing resumes at 600 ms, and two frame periods and the closing wait still follow.
  EXPECT_GE(NowMs() - start, 600 + 2 * 100 + 300);
}

TEST_F(FilmTest, BoxesAreClampedToTheScreenAndRemovedAfterwards) {
  Scene("[SMALL] 0 S.PBM\n[WIDE] 0 W.PBM\n",
        {{"S.PBM", Frame(100, 80, 0x0F0F)}, {"W.PBM", Frame(700, 60, 0x0F0F)}});
  struct Case {
    const char* film;
    int cx, cy;
    bool composed;
    int x, y;
  } cases[] = {
      {"SMALL", 320, 240, false, 270, 200}, {"SMALL", 0, 0, false, 6, 6},
      {"SMALL", 639, 479, false, 530, 396}, {"SMALL", 639, 479, true, 530, 390},
      {"WIDE", 320, 240, false, 6, 210},
  };
  for (const Case& c : cases) {
    if (c.composed)
      PlayComposedFilm(c.film, c.cx, c.cy, 0, false);
    else
      PlayFramedFilm(c.film, c.cx, c.cy, false);
    EXPECT_EQ(filmStats.boxX, c.x) << c.film << " at " << c.cx << "," << c.cy;
    EXPECT_EQ(filmStats.boxY, c.y) << c.film << " at " << c.cx << "," << c.cy;
    // What the sprites compose there: the scene, the frame's rings included.
    for (int y = std::max(c.y - 5, 0); y < std::min(c.y + 85, 480); y += 3)
      for (int x = std::max(c.x - 5, 0); x < std::min(c.x + 705, 1024); x += 7)
        ASSERT_EQ(PixelAt(x, y), kScene) << x << "," << y;
  }
}

TEST_F(FilmTest, MirroredFramedFilmIsTheMirrorImageOfThePlainOne) {
  Scene("[M] 100 A.PBM\n", {{"A.PBM", Frame(40, 30, 0x0001, 0x0002)}});
  std::vector<Snapshot*> plain, mirrored;
  // The box lies at 300, 230, so the sample columns cover the 40-pixel frame.
  for (int x = 0; x < 40; x += 13) plain.push_back(At(50, 300 + x, 230));
  PlayFramedFilm("M", 320, 245, false);
  // In the mirrored film, column x of the plain frame shows at column 39 - x.
  for (int x = 0; x < 40; x += 13) mirrored.push_back(At(50, 300 + 39 - x, 230));
  PlayFramedFilm("M", 320, 245, true);
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_NE(plain[i]->pixel, kScene);
    EXPECT_EQ(plain[i]->pixel, mirrored[i]->pixel) << i;
  }
}

TEST_F(FilmTest, PositionedFramesLieOverTheirPartOfTheBaseAndRepeatsAreReadOnce) {
  Scene("[P] -100 BASE.PBM A.PBM 0 0 A.PBM 0 0 B.PBM 20 10\n", {{"BASE.PBM", Frame(40, 30, 0x0100)},
                                                                {"A.PBM", Frame(10, 10, 0x0200)},
                                                                {"B.PBM", Frame(10, 10, 0x0300)}});
  // Box at (300, 225); frame B covers (320..329, 235..244).
  Snapshot* a = At(150, 302, 227);
  Snapshot* bIn = At(350, 325, 240);
  Snapshot* baseBeside = At(350, 335, 240);
  PlayComposedFilm("P", 320, 240, 0, false);
  // BASE, A and B are read once each, although A is listed twice.
  EXPECT_EQ(filmStats.memberReads, 3u) << "A is read once for its two frames";
  Snapshot* mirroredB = At(350, 310, 240);
  PlayComposedFilm("P", 320, 240, 1, false);
  EXPECT_EQ(a->pixel, 0x0200);
  EXPECT_EQ(bIn->pixel, 0x0300);
  EXPECT_EQ(baseBeside->pixel, 0x0100);
  // B sits at x 20 and is 10 wide on a 40-wide base, so mirrored it sits at 40 - 10 - 20 = 10,
  // covering 310 to 319.
  EXPECT_EQ(mirroredB->pixel, 0x0300) << "mirrored at base width - frame width - x";
}

TEST_F(FilmTest, OvalWindowShowsTheSceneInItsCornersAndLaysItsBorder) {
  // Row r of table 1 clears 80 - r pixels, so row 1 clears 79 and the pixel one in from the corner
  // shows the scene.
  for (int r = 0; r < kOvalRows; ++r) ovalWindows.clearing[1][r] = static_cast<uint16_t>(80 - r);
  // The border is 12 pixels wider and higher than the 240 x 160 film, 6 on each side.
  Picture8Ptr ring = NewPicture8(252, 172);
  ring->colours[16] = 16;  // blend level 16
  std::memset(ring->Pixels(), 0, 252 * 172);
  // Row 86 of the border lies at 154 + 86 = 240 on screen, and its first three pixels at 194 to
  // 196, so x 195 hits the rim.
  std::memset(ring->Pixels() + 86 * 252, 32, 3);  // the left rim, mid-height
  ovalWindows.borders[0] = std::move(ring);
  Scene("[O] 100 BASE.PBM A.PBM\n[ODD] 100 BASE2.PBM\n", {{"BASE.PBM", Frame(240, 160, 0x0700)},
                                                          {"A.PBM", Frame(240, 160, 0x0800)},
                                                          {"BASE2.PBM", Frame(250, 160, 0x0900)}});
  // The film at (200, 160), the box 6 pixels round it.
  Snapshot* corner = At(150, 201, 161);
  Snapshot* middle = At(150, 320, 240);
  Snapshot* rim = At(150, 195, 240);
  PlayComposedFilm("O", 320, 240, 2, false);
  EXPECT_EQ(corner->pixel, kScene);
  EXPECT_EQ(middle->pixel, 0x0800);
  EXPECT_EQ(rim->pixel, BlendColour(kOvalBorderColour, kScene, 16));
  // A width none of the seven: no clearing, no border, one line.
  Snapshot* oddCorner = At(50, 196, 161);
  PlayComposedFilm("ODD", 320, 240, 2, false);
  // With no oval for width 250, the corner shows the frame, and a line reporting the width is
  // printed.
  EXPECT_EQ(oddCorner->pixel, 0x0900);
  EXPECT_NE(b().StdoutText().find("width 250 has no oval window"), std::string::npos);
}

TEST_F(FilmTest, FilmsWithoutFramesOrWithEarlyEffectsDoNoHarm) {
  Scene("[EMPTY] 100\n[EARLY] 100 EFFECT KARTKA 1 0 40 A.PBM B.PBM EFFECT KARTKA 2 0 40 C.PBM\n",
        {{"A.PBM", Frame(10, 10, 1)}, {"B.PBM", Frame(10, 10, 2)}, {"C.PBM", Frame(10, 10, 3)}});
  double start = NowMs();
  PlayFramedFilm("EMPTY", 320, 240, false);
  // A film with no frame names takes no virtual time and reads no picture.
  EXPECT_EQ(NowMs(), start) << "a film with no frame plays nothing";
  EXPECT_EQ(filmStats.memberReads, 0u);
  PlayFramedFilm("EARLY", 320, 240, false);
  // The effect listed before any frame name would belong to frame 0, which is never reached, so
  // only the second effect fires.
  EXPECT_EQ(Trace("effect KARTKA.SND").size(), 1u) << "frame 0 is never met";
  double later = TraceMs("effect KARTKA.SND", start);
  // The second effect follows B.PBM, the frame shown from 100 to 200 ms.
  EXPECT_GE(later, 100) << "the effect after the second name plays with it";
  EXPECT_LT(later, 200);
}

TEST_F(FilmTest, ASceneFilmThatIsNotThereEndsTheProgram) {
  Scene("[F] 100 A.PBM\n", {{"A.PBM", Frame(10, 10, 1)}});
  // Asking for a film the scene does not hold ends the program with code 1.
  EXPECT_EXIT(PlayFramedFilm("NOFILM", 320, 240, false), ::testing::ExitedWithCode(1), "");
}

TEST_F(FilmTest, GlobalFilmsLoadIntoTheirSlotAfterTheSceneNames) {
  Scene("[LOCAL] 100 A.PBM B.PBM\n", {{"A.PBM", Frame(10, 10, 1)}, {"B.PBM", Frame(10, 10, 2)}});
  // With no global pak open yet, there is no GLOBAL.FCM, and loading returns 0.
  EXPECT_EQ(LoadGlobalFilm("HMM"), 0) << "no GLOBAL.FCM";
  Global({{"GLOBAL.FCM", Scrambled("[OTHER] 50 X.PBM\n[HMM] 90 H0.PBM H1.PBM EFFECT HMM 0 0 50 "
                                   "H2.PBM\n[BROKEN] 90 H0.PBM 12\n")},
          {"H0.PBM", Frame(20, 20, 0x0A00)},
          {"H1.PBM", Frame(20, 20, 0x0B00)},
          {"H2.PBM", Frame(20, 20, 0x0C00)},
          {"HMM.S16", Sample(2205)}});
  // Names are matched regardless of case, so "hmm" finds [HMM].
  ASSERT_EQ(LoadGlobalFilm("hmm"), 1);
  int names = scene.frameNameCount;
  // The global film's three frame names follow the scene's two, and its slot, kMaxFilms, starts at
  // frame 2.
  EXPECT_EQ(names, 2 + 3);
  EXPECT_EQ(scene.films[kMaxFilms].firstFrame, 2);
  // The effect name KARTKA-style becomes a file name by gaining ".S16".
  EXPECT_STREQ(scene.filmEffects[kMaxFilms][0].sound, "HMM.S16");
  Film before = scene.films[kMaxFilms];
  for (const char* bad : {"NONE", "BROKEN"}) {
    EXPECT_EQ(LoadGlobalFilm(bad), 0) << bad;
    // A missing film or a broken line ([BROKEN] ends in a stray number) leaves the slot, the names
    // and the effects as the last good load set them.
    EXPECT_EQ(std::memcmp(&scene.films[kMaxFilms], &before, sizeof before), 0) << bad;
    EXPECT_EQ(scene.frameNameCount, names) << bad;
    EXPECT_STREQ(scene.frameNames[2].name, "H0.PBM") << bad;
    EXPECT_EQ(scene.filmEffects[kMaxFilms][0].frame, 2) << bad;
  }
  for (int i = 0; i < 10; ++i) ASSERT_EQ(LoadGlobalFilm(i % 2 ? "HMM" : "OTHER"), 1);
  ASSERT_EQ(LoadGlobalFilm("HMM"), 1);
  // Each load writes its names after the scene's names again, so ten loads do not grow the table.
  EXPECT_EQ(scene.frameNameCount, names) << "each global film starts after the scene's names";
  double start = NowMs();
  Snapshot* shown = At(150, 320, 240);
  PlayComposedFilm("HMM", 320, 240, 0, true);
  // At 150 ms the second frame, H1, is shown.
  EXPECT_EQ(shown->pixel, 0x0B00);
  EXPECT_EQ(Trace("speech HMM.S16").size(), 2u) << "channel 0 plays on channels 1 and 2";
  // The speech follows H1.PBM, so it starts no earlier than the 90 ms frame length.
  EXPECT_GE(TraceMs("speech HMM.S16", start), 90);
}

}  // namespace
