// The window procedure, the message pump's freeze and resume, and present pacing.
#include <vector>

#include "headless_fixture.h"

namespace {

// Each test starts from a booted headless host: frame clock and input both driven by PumpMessages,
// a keyboard, a shown window and a windowed 640x480 16-bit display.
class AppFrameTest : public HeadlessTest {
 protected:
  void SetUp() override { Boot({}); }
  // Input set up in Boot is released before the base class tears the headless host down.
  void TearDown() override {
    ReleaseInput();
    HeadlessTest::TearDown();
  }
  // The frame clock and input get PumpMessages as their pump before the window is shown and the
  // display is set up; the two pumps at the end let the messages queued by Show and SetupDisplay
  // be handled, which ShowingTheWindowActivatesIt then checks.
  void Boot(const headless::Environment& env) {
    Start(env);
    ASSERT_EQ(StartFrameClock(PumpMessages), 0);
    InitInput(PumpMessages);
    CreateKeyboard();
    b().Show();
    InitDisplay(OnDisplayReady);
    ASSERT_EQ(SetupDisplay(kDisplayWindowed, 640, 480, 16, kBufferWidth, kBufferHeight, 0), 0);
    PumpMessages();
    PumpMessages();
  }
  // Only queues the message on the headless host; nothing is handled until a pump runs.
  void Post(host::Msg m, uint32_t w = 0, int x = 0, int y = 0) { b().PostMessage({m, w, x, y}); }
  void PumpAll() {
    for (int i = 0; i < 20; ++i) PumpMessages();
  }
};

TEST_F(AppFrameTest, ShowingTheWindowActivatesIt) {
  EXPECT_EQ(appFrame.active, 1u);
  EXPECT_EQ(appFrame.visible, 1u);
  EXPECT_EQ(appFrame.resumePending, 0u) << "the pump resumed the devices";
}

// The window is inactive from 100 ms to 600 ms of virtual time, so waiting 1000 ms of game time
// ends after about 1500 ms of virtual time; afterwards neither the clock nor the input is left
// paused.
TEST_F(AppFrameTest, InactiveWindowFreezesTheGame) {
  b().Schedule(100 * headless::kMs, [] {
    b().PostMessage({host::Msg::Activate, host::kWaInactive, 0, 0});
  });
  b().Schedule(600 * headless::kMs, [] {
    b().PostMessage({host::Msg::Activate, host::kWaActive, 0, 0});
  });
  WaitMs(1000);
  EXPECT_GT(NowMs(), 1500.0) << "half a second of inactivity did not count";
  EXPECT_LT(NowMs(), 1530.0);
  EXPECT_EQ(frameClock.paused, 0u);
  EXPECT_EQ(input.deactivated, 0u);
}

// While minimised, the single PumpMessages call blocks until the restore scheduled 300 ms on,
// letting at most one frame-clock tick through; the restore also brings back activation.
TEST_F(AppFrameTest, MinimiseAndRestore) {
  Post(host::Msg::Activate, host::kWaInactive);
  Post(host::Msg::Size, host::kSizeMinimized);
  b().Schedule(b().VirtualNow() + 300 * headless::kMs, [] {
    b().PostMessage({host::Msg::Size, host::kSizeRestored, 0, 0});
  });
  uint32_t ticks = frameClock.tickCount;
  PumpMessages();  // does not return before the window is back
  EXPECT_GE(NowMs(), 300.0);
  EXPECT_LE(frameClock.tickCount, ticks + 1);
  EXPECT_EQ(appFrame.visible, 1u);
  EXPECT_EQ(appFrame.active, 1u);
  EXPECT_EQ(frameClock.paused, 0u);
  EXPECT_EQ(input.deactivated, 0u);
}

// mouseX adds display.viewX to the client position (30 + 100 = 130). Buttons are the bits 1, 2 and
// 4 for left, right and middle, so left with right gives 3 and right with middle gives 6.
TEST_F(AppFrameTest, MouseMessagesFillTheInputFields) {
  display.viewX = 100;
  Post(host::Msg::MouseMove, 0, 30, 40);
  Post(host::Msg::LButtonDown);
  Post(host::Msg::RButtonDown);
  PumpAll();
  EXPECT_EQ(input.mouseX, 130);
  EXPECT_EQ(input.mouseY, 40);
  EXPECT_EQ(input.mouseClientX, 30);
  EXPECT_EQ(input.mouseButtons, 3);
  EXPECT_EQ(input.leftButton, 1);
  EXPECT_EQ(input.rightButton, 2);
  Post(host::Msg::LButtonUp);
  Post(host::Msg::MButtonDown);
  PumpAll();
  EXPECT_EQ(input.mouseButtons, 6);
  EXPECT_EQ(input.leftButton, 0);
  EXPECT_EQ(input.middleButton, 4);
  b().MouseMove(700, 10);  // outside the picture of a window: not reported
  PumpAll();
  EXPECT_EQ(input.mouseClientX, 30);
}

TEST_F(AppFrameTest, SystemCursorHiddenOverTheActivePicture) {
  appFrame.gameCursorInside = 1;
  Post(host::Msg::SetCursor);
  PumpAll();
  EXPECT_FALSE(b().SystemCursorVisible());
  appFrame.gameCursorInside = 0;
  Post(host::Msg::SetCursor);
  PumpAll();
  EXPECT_TRUE(b().SystemCursorVisible());
}

// A display change sets display.state to 100 only while the window is visible.
TEST_F(AppFrameTest, DisplayChangeAsksForARestore) {
  ASSERT_EQ(display.state, 1u);
  GameWindowProc({host::Msg::DisplayChange, 0, 0, 0});
  EXPECT_EQ(display.state, 100u);
  display.state = 1;
  appFrame.visible = 0;
  GameWindowProc({host::Msg::DisplayChange, 0, 0, 0});
  EXPECT_EQ(display.state, 1u) << "a hidden window is not restored";
}

// Over one virtual second the present count must lie between 55 per second and 60 per second plus
// one, and consecutive presents must be more than one refresh period apart.
TEST_F(AppFrameTest, PresentsAtMostOncePerRefresh) {
  size_t before = b().Presents().size();
  uint64_t start = b().VirtualNow();
  WaitMs(1000);
  size_t presents = b().Presents().size() - before;
  double seconds = static_cast<double>(b().VirtualNow() - start) / 1e9;
  EXPECT_LE(presents, static_cast<size_t>(60 * seconds) + 1);
  EXPECT_GE(presents, static_cast<size_t>(55 * seconds));
  const auto& log = b().Presents();
  for (size_t i = before + 1; i < log.size(); ++i)
    EXPECT_GT(log[i].time - log[i - 1].time, ticksPerRefresh);
}

// Each case feeds the host a sequence of measured rates and expects the chosen rate, with
// ticksPerRefresh as 1e9 divided by it, e.g. 60 Hz gives 16666666.
TEST_F(AppFrameTest, MeasuredRefreshRates) {
  struct Case {
    std::vector<int> measured;
    uint32_t rate;
  };
  const Case cases[] = {
      {{60}, 60},   {{87}, 85},   {{144}, 140},  {{75}, 75}, {{500}, 120},
      {{0}, 120},  // unknown: a period too short to believe
      {{60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82,
        83, 84, 85, 86, 87, 88, 89, 90},
       120},  // never three alike in ten tries
      {{60, 61, 61, 61}, 60},
  };
  for (const Case& c : cases) {
    headless::Environment env;
    env.refreshSequence = c.measured;
    // The host is reset and reinstalled with each case's environment before measuring.
    b().Reset(env);
    b().Install("", "");
    MeasureRefreshRate();
    EXPECT_EQ(refreshRate, c.rate) << c.measured[0];
    EXPECT_EQ(ticksPerRefresh, 1000000000u / c.rate);
  }
}

}  // namespace
