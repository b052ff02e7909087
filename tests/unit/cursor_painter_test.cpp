// The cursor painter: which picture each mode shows, the mode-change animation (the old picture
// shrinking, the new one growing, the hot spot held meanwhile), the look cursor's lens and the
// scaled copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "draw/blitters.h"
#include "platform/display.h"
#include "platform/input.h"
#include "walker_fixture.h"
#include "world/clicks.h"
#include "world/interaction.h"

namespace {

Picture16Ptr Solid(int w, int h, uint16_t colour) {
  Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  std::fill(p->Pixels(), p->Pixels() + w * h, colour);
  return p;
}

uint16_t SceneColour(int x, int y) {
  return static_cast<uint16_t>(((x * 7 + y * 13) & 0xFFFF) | 1);
}

class CursorPainterTest : public WalkerTest {
 protected:
  void SetUp() override {
    WalkerTest::SetUp();
    display.use555 = 0;
    display.created = 1;
    LockDrawTarget();
    compositor = Compositor{};
    compositor.smoothEdges = 0;
    background_ = NewPicture16(1024, 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 1024; ++x) background_->Pixels()[y * 1024 + x] = SceneColour(x, y);
    compositor.background = compositor.captureBackground = background_.get();
    RedrawAll(0);
    cursor = CursorState{};
    for (int i = 0; i < kPointerCursors; ++i) cursor.pointers[i] = Solid(8, 8, uint16_t(0x10 + i));
    for (int i = 0; i < kCursorAnimationPictures; ++i)
      cursor.animations[i] = Solid(8, 8, uint16_t(0x100 + i));
    sessionSprites.cursor =
        CreateSprite(cursor.pointers[0].get(), kCursorDepth, 16.0f, 0, 0, 1016, 480, 0);
    clicks = ClickState{};
    gameLoop.cursorMode = gameLoop.cursorModeBase = kModePointer;
    gameLoop.frameCounter = 1;
    input.mouseX = 300;
    input.mouseY = 200;
  }
  void TearDown() override {
    sessionSprites.cursor = -1;
    sessionSprites.cursorPicture = nullptr;
    cursor = CursorState{};
    clicks = ClickState{};
    compositor = Compositor{};
    WalkerTest::TearDown();
  }
  // One game frame: the frame counter moves on and the painter runs after its present.
  static void PaintFrame() {
    gameLoop.frameCounter += 1;
    CursorPainter();
  }
  Picture16Ptr background_;
};

TEST_F(CursorPainterTest, EachModeShowsItsPicture) {
  struct Case {
    int mode;
    bool active;
    uint32_t frame;
    const Picture16* expected;
  };
  cursor.tilt.frame = 6;
  const Picture16* tool = cursor.animations[3].get();
  tools.heldPicture = tool;
  const Case cases[] = {
      {kModePointer, false, 0, CursorRunPicture(kTiltRun, 6)},
      {kModePointer, true, 0, cursor.pointers[1].get()},
      {kModeExamine, false, 5, CursorRunPicture(kLensRun, 0)},
      {kModeExamine, true, 5, CursorRunPicture(kLensRun, 5)},
      {kModeHit, false, 2, CursorRunPicture(kHitRun, 0)},
      {kModeHit, true, 2, CursorRunPicture(kHitRun, 3)},
      {kModeHit, true, 9, CursorRunPicture(kHitRun, 1)},  // the loop leaves out the still frame
      {kModeShoot, false, 3, cursor.pointers[2].get()},
      {kModeShoot, true, 7, CursorRunPicture(kSightRun, 2)},
      {kModeTake, false, 1, CursorRunPicture(kTakeRun, 0)},
      {kModeTake, true, 1, CursorRunPicture(kTakeRun, 2)},
      {kModeTool, true, 1, tool},
      {10, false, 16, CursorRunPicture(kLeftRun, 1)},
      {11, false, 0, CursorRunPicture(kRightRun, 0)},
      {13, false, 0, CursorRunPicture(kDownRun, 0)},
      {14, false, 0, CursorRunPicture(kToInRun, 0)},
      {15, false, 0, CursorRunPicture(kUpRun, 0)},
      {17, false, 14, CursorRunPicture(kToOutRun, 14)},
      {kModeScrollLeft, false, 0, CursorRunPicture(kScrollLeftRun, 0)},
      {kModeScrollRight, false, 0, CursorRunPicture(kScrollRightRun, 0)},
      {99, false, 0, cursor.pointers[0].get()},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.expected, nullptr) << c.mode;
    EXPECT_EQ(CursorPictureFor(c.mode, c.active, c.frame), c.expected)
        << "mode " << c.mode << " active " << c.active << " frame " << c.frame;
  }
  // A game without the pictures falls back on the plain pointer.
  cursor.animations[0].reset();
  cursor.tilt.frame = 0;
  EXPECT_EQ(CursorPictureFor(kModePointer, false, 0), cursor.pointers[0].get());
  tools.heldPicture = nullptr;
}

TEST_F(CursorPainterTest, ModeChangeShrinksTheOldPictureAndGrowsTheNew) {
  PaintFrame();
  ASSERT_EQ(clicks.modeAnimation, 0);
  UpdateHotSpot(kModePointer, 300, 200);
  gameLoop.cursorMode = kModeHit;
  PaintFrame();
  EXPECT_EQ(clicks.modeAnimation, 1);
  // The hot spot stays while the animation runs, and the cursor counts as inactive.
  UpdateHotSpot(kModeHit, 400, 100);
  EXPECT_EQ(clicks.hotX, 300 - 9);
  EXPECT_EQ(cursor.active, 0);
  std::vector<float> sizes = {cursor.growth};
  std::vector<int> widths = {sessionSprites.cursorPicture.Load()->width};
  for (int i = 0; i < 40 && clicks.modeAnimation; ++i) {
    PaintFrame();
    sizes.push_back(cursor.growth);
    widths.push_back(sessionSprites.cursorPicture.Load()->width);
  }
  ASSERT_EQ(clicks.modeAnimation, 0);
  float smallest = *std::min_element(sizes.begin(), sizes.end());
  EXPECT_FLOAT_EQ(smallest, 0.25f);
  EXPECT_EQ(*std::min_element(widths.begin(), widths.end()), 2);  // a quarter of 8
  EXPECT_EQ(sizes.size(), 20u);  // 0.08 a frame: ten steps down, ten up
  // The new mode's own picture at full size, and the hot spot follows the mouse again.
  EXPECT_EQ(sessionSprites.cursorPicture.Load(), CursorRunPicture(kHitRun, 0));
  UpdateHotSpot(kModeHit, 400, 100);
  EXPECT_EQ(clicks.hotX, 400 - 7);
}

TEST_F(CursorPainterTest, ArrowsSwapAtOnceAndTakeGrowsTheTool) {
  PaintFrame();
  gameLoop.cursorMode = 17;  // over an exit
  PaintFrame();
  EXPECT_EQ(clicks.modeAnimation, 0);
  gameLoop.cursorMode = kModePointer;
  PaintFrame();
  EXPECT_EQ(clicks.modeAnimation, 0);
  // TAKE: the tool's picture grows from 0.2 by 0.1 a frame, with no shrinking first.
  Picture16Ptr tool = Solid(20, 10, 0x0F0F);
  tools.heldPicture = tool.get();
  gameLoop.cursorMode = kModeTool;
  StartCursorGrowth(0.2f);
  PaintFrame();
  EXPECT_NEAR(cursor.growth, 0.3f, 1e-5);
  EXPECT_EQ(sessionSprites.cursorPicture.Load()->width, 6);
  int frames = 1;
  while (clicks.modeAnimation && frames < 20) PaintFrame(), ++frames;
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(sessionSprites.cursorPicture.Load(), tool.get());
  // A hidden cursor holds the animation until it shows again.
  gameLoop.cursorMode = kModeHit;
  PaintFrame();
  ASSERT_EQ(clicks.modeAnimation, 1);
  float size = cursor.growth;
  cursor.hidden = 1;
  PaintFrame();
  EXPECT_EQ(clicks.modeAnimation, 1);
  EXPECT_FLOAT_EQ(cursor.growth, size);
  cursor.hidden = 0;
  PaintFrame();
  EXPECT_LT(cursor.growth, size);
  tools.heldPicture = nullptr;
}

TEST_F(CursorPainterTest, LensShowsTheSceneThroughItsGlass) {
  // A 10 x 10 lens: a rim on the top row, the rest open; the glass a 6 x 6 square from (2, 2).
  Picture16Ptr lens = Solid(10, 10, 0);
  std::fill(lens->Pixels(), lens->Pixels() + 10, uint16_t(0xF800));
  Picture16Ptr mask = Solid(10, 10, 0);
  for (int y = 2; y < 8; ++y)
    for (int x = 2; x < 8; ++x) mask->Pixels()[y * 10 + x] = 1;
  Picture16Ptr into = Solid(10, 10, 0x7777);
  BuildLens(lens.get(), mask.get(), 300, 200, into.get());
  const uint16_t* p = into->Pixels();
  for (int x = 0; x < 10; ++x) EXPECT_EQ(p[x], 0xF800) << x;  // the rim, laid over keyed
  // Inside the glass: the scene 12 pixels left of and above the mouse, moved 3 right and down.
  EXPECT_EQ(p[3 * 10 + 3], SceneColour(288, 188));
  EXPECT_EQ(p[5 * 10 + 7], SceneColour(288 + 4, 188 + 2));
  // Outside it the cursor is see-through, and the 3-pixel inset is never scene.
  EXPECT_EQ(p[9 * 10 + 9], 0);
  EXPECT_EQ(p[2 * 10 + 2], 0);
  EXPECT_EQ(p[5 * 10 + 1], 0);
  // Near the buffer's corner the lens is cut, never read past the back buffer.
  Picture16Ptr corner = Solid(10, 10, 0x7777);
  BuildLens(lens.get(), nullptr, 8, 8, corner.get());
  EXPECT_EQ(corner->Pixels()[9 * 10 + 9], SceneColour(8 - 12 + 6, 8 - 12 + 6));
  EXPECT_EQ(corner->Pixels()[4 * 10 + 4], 0);  // left of and above the buffer: nothing
}

// The painter builds the lens while the cursor moves, taking the scene from the region the move
// composed where that region holds the same sprites. Whatever the move, the sprites and their
// depths, the lens must be the one BuildLens composes on its own.
TEST_F(CursorPainterTest, LensBuiltDuringTheMoveIsTheLensComposedOnItsOwn) {
  // 32 x 32 lens frames with a rim, and a round glass reaching the picture's last column.
  for (Picture16Ptr& p : cursor.animations) {
    p = Solid(32, 32, 0);
    for (int i = 0; i < 32; ++i) p->Pixels()[i] = p->Pixels()[31 * 32 + i] = 0xF800;
  }
  for (int n = 0; n < 9; ++n) {
    Picture16* glass = const_cast<Picture16*>(CursorRunPicture(kLensMaskRun, n));
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        glass->Pixels()[y * 32 + x] = (x - 18) * (x - 18) + (y - 16) * (y - 16) < 190 ? 1 : 0;
  }
  Picture16Ptr discs[3] = {Solid(40, 30, 0x1234), Solid(20, 50, 0x4321), Solid(24, 24, 0x0F0F)};
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x + y) % 5 == 0) discs[0]->Pixels()[y * 40 + x] = 0;  // see-through stripes
  Picture8Ptr person = NewPicture8(30, 60);
  for (int i = 1; i < 128; ++i) person->colours[i] = static_cast<uint16_t>(i * 515 + 1);
  for (int p = 0; p < 30 * 60; ++p) person->Pixels()[p] = static_cast<uint8_t>((p % 7) * 2);
  struct Scene {
    const char* name;
    int aboveDepth;  // the depth of the third picture: above the lens's depth or not
    int keptOut;     // 1: the first picture is kept out of captures
  };
  const Scene scenes[] = {{"all below", 500, 0}, {"one above", 2500, 0}, {"one kept out", 500, 1}};
  for (const Scene& sc : scenes) {
    std::vector<int16_t> ids = {
        CreateSprite(discs[0].get(), 10, 16.0f, 0, 0, 1016, 480, sc.keptOut),
        CreateSprite(person.get(), 20, 8.0f, 0, 0, 1016, 480, 0),
        CreateSprite(discs[1].get(), 30, 16.0f, 0, 0, 1016, 480, 0),
        CreateSprite(discs[2].get(), sc.aboveDepth, 16.0f, 0, 0, 1016, 480, 0)};
    ShowSprite(ids[0], 285, 185, discs[0].get(), 1.0f);
    ShowSprite(ids[1], 300, 170, person.get(), -0.7f);
    ShowSprite(ids[2], 310, 195, discs[1].get(), 1.0f);
    ShowSprite(ids[3], 292, 205, discs[2].get(), 1.0f);
    gameLoop.cursorMode = gameLoop.cursorModeBase = cursor.shownMode = kModeExamine;
    const int path[][2] = {{300, 200}, {301, 200}, {300, 199},  {296, 204}, {320, 190},
                           {450, 300}, {5, 5},     {1012, 476}, {300, 200}};
    for (const auto& at : path) {
      input.mouseX = at[0];
      input.mouseY = at[1];
      PaintFrame();
      const Picture16* shown = sessionSprites.cursorPicture.Load();
      ASSERT_EQ(shown->width, 32);
      int n = cursor.active ? static_cast<int>(cursor.frames / 3 % 9) : 0;
      Picture16Ptr alone = Solid(32, 32, 0x7777);
      BuildLens(CursorRunPicture(kLensRun, n), CursorRunPicture(kLensMaskRun, n), at[0], at[1],
                alone.get());
      ASSERT_TRUE(std::equal(shown->Pixels(), shown->Pixels() + 32 * 32, alone->Pixels()))
          << sc.name << " at " << at[0] << ", " << at[1];
    }
    for (int16_t id : ids) DeleteSprite(id);
  }
}

TEST_F(CursorPainterTest, ScaledCopyTakesTheNearestPixels) {
  Picture16Ptr p = NewPicture16(4, 4);
  for (int i = 0; i < 16; ++i) p->Pixels()[i] = static_cast<uint16_t>(i + 1);
  Picture16Ptr half = NewPicture16(2, 2);
  ScalePictureInto(p.get(), 0.5f, half.get());
  const uint16_t expected[] = {1, 3, 9, 11};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(half->Pixels()[i], expected[i]) << i;
  Picture16Ptr one = NewPicture16(1, 1);
  ScalePictureInto(p.get(), 0.1f, one.get());
  EXPECT_EQ(one->Pixels()[0], 1);
}

}  // namespace
