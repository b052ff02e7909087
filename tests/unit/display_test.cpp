// The display on simulated desktops: the mode walk, the desktop rules, the state machine with
// its restore path, the view rectangle and debug text.
#include <string>

#include "draw/blitters.h"
#include "headless_fixture.h"
#include "test_pattern.h"

namespace {

// Red and green masks of the 5-6-5 and 5-5-5 16-bit layouts. Mode16 adds the blue mask 0x001F,
// which both layouts share.
constexpr uint32_t kR565 = 0xF800, kG565 = 0x07E0, kR555 = 0x7C00, kG555 = 0x03E0;

host::ModeDesc Mode16(uint32_t red, uint32_t green) {
  // A 640x480, 16-bit, 60 Hz mode with the given masks, the size SetupDisplay is asked for.
  return {640, 480, 16, 60, red, green, 0x001F};
}

class DisplayTest : public HeadlessTest {
 protected:
  // The window is shown and its messages pumped before readyCalls is zeroed, so only calls made by
  // InitDisplay's callback are counted. SetupDisplay runs only when InitDisplay returned 0;
  // otherwise result carries InitDisplay's error.
  void Boot(headless::Environment env, uint32_t flags, int* result = nullptr) {
    Start(env);
    display.created = 0;
    ASSERT_EQ(StartFrameClock(PumpMessages), 0);
    b().Show();
    PumpMessages();
    readyCalls = 0;
    int init = InitDisplay([] { ++readyCalls; });
    int r = init == 0 ? SetupDisplay(flags, 640, 480, 16, kBufferWidth, kBufferHeight, 0) : init;
    if (result) *result = r;
  }
  // Static, so the captureless lambda passed to InitDisplay can count into it.
  static inline int readyCalls = 0;
};

TEST_F(DisplayTest, ModeWalkOnSimulatedDesktops) {
  struct Case {
    const char* name;
    int depth;
    int desktopWidth;
    std::vector<host::ModeDesc> modes;
    uint32_t ask;
    int result;
    uint32_t flags;
    uint32_t use555;
  };
  // A 15-bit desktop keeps the window but sets use555. A 24-bit or a 640-wide desktop turns a
  // window request into full screen. When both 16-bit layouts are listed, 5-6-5 is used whatever
  // the order. A list without any 640x480x16 mode gives -2.
  const Case cases[] = {
      {"5-6-5 desktop, window",
       16,
       1920,
       {Mode16(kR565, kG565)},
       kDisplayWindowed,
       0,
       kDisplayWindowed,
       0},
      {"5-5-5 desktop, window",
       15,
       1920,
       {Mode16(kR565, kG565)},
       kDisplayWindowed,
       0,
       kDisplayWindowed,
       1},
      {"24-bit desktop: full screen instead",
       24,
       1920,
       {Mode16(kR565, kG565)},
       kDisplayWindowed,
       0,
       kDisplayFullScreen,
       0},
      {"640x480 desktop: full screen instead",
       16,
       640,
       {Mode16(kR565, kG565)},
       kDisplayWindowed,
       0,
       kDisplayFullScreen,
       0},
      {"5-5-5 listed before 5-6-5",
       16,
       1920,
       {Mode16(kR555, kG555), Mode16(kR565, kG565)},
       kDisplayFullScreen,
       0,
       kDisplayFullScreen,
       0},
      {"only 5-5-5",
       16,
       1920,
       {Mode16(kR555, kG555)},
       kDisplayFullScreen,
       0,
       kDisplayFullScreen,
       1},
      {"no 640x480x16 mode",
       16,
       1920,
       {{800, 600, 16, 60, kR565, kG565, 0x1F}},
       kDisplayFullScreen,
       -2,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Environment env;
    env.desktop.depth = c.depth;
    env.desktop.width = c.desktopWidth;
    // A 4:3 desktop: 1920 wide is 1440 high, and 640 wide is 480 high.
    env.desktop.height = c.desktopWidth * 3 / 4;
    env.modes = c.modes;
    // 99 is not a result any row expects, so a Boot that never sets it fails the check.
    int result = 99;
    Boot(env, c.ask, &result);
    EXPECT_EQ(result, c.result);
    if (c.result != 0) {
      // A failed set-up leaves the state at 0, and the remaining checks are skipped.
      EXPECT_EQ(display.state, 0u);
      continue;
    }
    EXPECT_EQ(display.flags, c.flags);
    EXPECT_EQ(display.use555, c.use555);
    // State 1 follows a successful set-up, and the ready callback has run exactly once.
    EXPECT_EQ(display.state, 1u);
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(b().Windowed(), c.flags == kDisplayWindowed);
  }
}

TEST_F(DisplayTest, NoDeviceShowsNothing) {
  headless::Environment env;
  env.displayDevices = 0;
  int result = 0;
  Boot(env, kDisplayWindowed, &result);
  // With no display device InitDisplay returns -1 and SetupDisplay is never called. Present then
  // returns 0 without showing anything.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Present(1), 0) << "nothing set up: nothing to do";
  EXPECT_TRUE(b().Presents().empty());
}

TEST_F(DisplayTest, WhiteStaysWhiteOnA555Desktop) {
  headless::Environment env;
  env.desktop.depth = 15;
  Boot(env, kDisplayWindowed);
  ASSERT_EQ(display.use555, 1u);
  // 0xFFFF is white in 5-6-5. On a 5-5-5 desktop it must still come out as 255 in every channel.
  PutPixel(0, 0, 0xFFFF);
  ASSERT_EQ(Present(1), 0);
  EXPECT_EQ(b().ScreenPixel(0, 0).r, 255);
  EXPECT_EQ(b().ScreenPixel(0, 0).g, 255);
  EXPECT_EQ(b().ScreenPixel(0, 0).b, 255);
}

TEST_F(DisplayTest, DisplayChangeRebuildsOnTheNextPresent) {
  Boot({}, kDisplayWindowed);
  int setups = b().SetupCount();
  // A display change only sets state 100, and the rebuild waits for the next Present.
  GameWindowProc({host::Msg::DisplayChange, 0, 0, 0});
  ASSERT_EQ(display.state, 100u);
  // The failed rebuild and the later good one count as two set-ups. readyCalls reaches 2 only
  // through the successful rebuild.
  b().FailNextSetups(1);
  EXPECT_EQ(Present(1), 1) << "the rebuild failed";
  EXPECT_EQ(display.state, 100u);
  EXPECT_EQ(display.flags, kDisplayWindowed) << "the set-up is kept for the next try";
  size_t shown = b().Presents().size();
  EXPECT_EQ(Present(1), 0);
  EXPECT_EQ(display.state, 1u);
  EXPECT_EQ(b().SetupCount(), setups + 2);
  EXPECT_GT(b().Presents().size(), shown) << "the picture returns";
  EXPECT_EQ(readyCalls, 2);
}

TEST_F(DisplayTest, PresentFailures) {
  Boot({}, kDisplayWindowed);
  // WrongMode asks for a rebuild but leaves the drawing surface in place. The next Present
  // rebuilds it and returns to state 1.
  b().InjectPresentResult(host::PresentResult::WrongMode);
  EXPECT_EQ(Present(1), 1);
  EXPECT_EQ(display.state, 100u) << "a mode change under the game asks for a rebuild";
  EXPECT_NE(display.drawPixels, nullptr);
  EXPECT_EQ(Present(1), 0);
  EXPECT_EQ(display.state, 1u);

  int ready = readyCalls;
  // A lost surface is restored within the same Present, which still succeeds and calls the ready
  // callback again.
  b().InjectPresentResult(host::PresentResult::SurfaceLost);
  EXPECT_EQ(Present(1), 0);
  EXPECT_EQ(b().RestoreCount(), 1);
  EXPECT_EQ(readyCalls, ready + 1) << "the picture is drawn again";

  b().InjectPresentResult(host::PresentResult::NotActive);
  // NotActive makes Present return 1 after advancing the virtual clock by exactly 10 ms, and the
  // state stays 1.
  uint64_t before = b().VirtualNow();
  EXPECT_EQ(Present(0), 1);
  EXPECT_EQ(b().VirtualNow() - before, 10 * headless::kMs) << "sleeps 10 ms";
  EXPECT_EQ(display.state, 1u);
}

TEST_F(DisplayTest, ViewRunningPastTheBufferKeepsTheLastRectangle) {
  Boot({}, kDisplayWindowed);
  // A single white column at x 384 shows which buffer column lands at the screen's left edge.
  for (int x = 0; x < kBufferWidth; ++x)
    backBuffer[x] = static_cast<uint16_t>(x == 384 ? 0xFFFF : 0);
  display.viewX = 384;
  ASSERT_EQ(Present(1), 0);
  EXPECT_EQ(display.sourceRect.left, 384);
  // The source rectangle is 640 wide, so 384 + 640 = 1024. At 385 it would end at 1025, past that
  // edge, so the rectangle starting at 384 is kept.
  EXPECT_EQ(display.sourceRect.right, 1024);
  EXPECT_EQ(b().ScreenPixel(0, 0).r, 255);
  display.viewX = 385;
  ASSERT_EQ(Present(1), 0);
  EXPECT_EQ(display.sourceRect.left, 384);
}

TEST_F(DisplayTest, DebugTextBox) {
  Boot({}, kDisplayWindowed);
  display.viewX = 100;
  // Filling with 0x1234 reveals any pixel the text drawing touched outside its box.
  std::fill(std::begin(backBuffer), std::end(backBuffer), 0x1234);
  // With viewX 100 the box starts at buffer x 110. Twenty characters make it 200 wide and 15 high,
  // covering x 110 to 309 and y 40 to 54.
  DrawDebugText(10, 40, "%s ---> %s", "LOOK-DOOR", "open!");  // 20 characters
  // DrawDebugText leaves the display locked, so drawPixels is set again when it returns.
  ASSERT_NE(display.drawPixels, nullptr) << "locked again";
  int yellow = 0, black = 0;
  for (int y = 40; y < 55; ++y)
    for (int x = 110; x < 310; ++x) {
      uint16_t c = backBuffer[y * kBufferWidth + x];
      yellow += c == 0xFFE0;
      black += c == 0;
    }
  EXPECT_EQ(yellow + black, 200 * 15) << "the whole box is black or yellow";
  EXPECT_GT(yellow, 100);
  EXPECT_EQ(backBuffer[40 * kBufferWidth + 310], 0x1234) << "and nothing beyond it";
  EXPECT_EQ(backBuffer[55 * kBufferWidth + 110], 0x1234);
}

// A test pattern through the blitters and the present, written where a person can look at it.
TEST_F(DisplayTest, TestPatternCapture) {
  Boot({}, kDisplayWindowed);
  DrawTestPattern();
  ASSERT_EQ(Present(1), 0);
  std::string path = std::string(RV_TEST_OUT_DIR) + "/test_pattern.png";
  // On failure the message gives the path the capture tried to write.
  EXPECT_TRUE(b().CapturePng(path)) << path;
  EXPECT_EQ(b().ScreenPixel(100, 10).r, 255);  // the red band
  EXPECT_EQ(b().ScreenPixel(100, 10).g, 0);
}

}  // namespace
