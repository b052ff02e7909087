// The frame clock: waits in 5 ms ticks, pausing, timer slots and the worker loop's pacing.
#include <vector>

#include "headless_fixture.h"

namespace {

class FrameClockTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Every test needs the clock running, so a failed start stops the test here rather than
    // letting later waits return at once.
    ASSERT_EQ(StartFrameClock(IdleForTests), 0);
  }
};

// Waits are counted in whole 5 ms ticks: 4 ms rounds down to no tick at all, 5 ms is one tick, and
// 1000 ms is 200 ticks that end after more than 1000 ms but at most 1005 ms.
TEST_F(FrameClockTest, WaitMsCountsWholeTicks) {
  WaitMs(4);
  EXPECT_EQ(b().VirtualNow(), 0u) << "a wait below one tick does not wait";
  WaitMs(5);
  EXPECT_GE(NowMs(), 5.0);
  EXPECT_LE(NowMs(), 10.0);
  uint64_t start = b().VirtualNow();
  WaitMs(1000);
  // Virtual time is in nanoseconds, so dividing by 1e6 gives milliseconds.
  double waited = static_cast<double>(b().VirtualNow() - start) / 1e6;
  EXPECT_GT(waited, 1000.0);
  EXPECT_LE(waited, 1005.0);
}

TEST_F(FrameClockTest, FrameLastsTwoTicks) {
  WaitMs(7);  // start between two ticks
  MarkFrame();
  uint32_t mark = frameClock.tickCount;
  // Measured from a mark taken part-way into a tick, a 5 ms wait still spans two tick counts.
  WaitSinceMark(5);
  EXPECT_EQ(frameClock.tickCount, mark + 2);
}

TEST_F(FrameClockTest, PausedClockStandsStillAndSkipsCallbacks) {
  // A static counter lets the captureless lambda reach it; it is reset because statics outlive
  // each test.
  static int calls;
  calls = 0;
  ASSERT_EQ(StartTimer(1, 5, [] { ++calls; }, kMultimediaTimer), 0);
  b().AdvanceTo(100 * headless::kMs);
  uint32_t ticks = frameClock.tickCount;
  int before = calls;
  // 100 ms at 5 ms a tick gives 20 ticks.
  EXPECT_EQ(ticks, 20u);
  PauseFrameClock(0);
  b().AdvanceTo(600 * headless::kMs);
  EXPECT_EQ(frameClock.tickCount, ticks);
  EXPECT_EQ(calls, before);
  PauseFrameClock(1);
  b().AdvanceTo(650 * headless::kMs);
  // After resuming, 50 ms add 10 ticks, not the 110 that the paused 500 ms would have added.
  EXPECT_EQ(frameClock.tickCount, ticks + 10) << "no tick is made up after a pause";
}

// Paused from 200 ms to 700 ms, the 1000 ms wait needs 500 ms more, so it ends between 1500 ms and
// 1510 ms.
TEST_F(FrameClockTest, WaitStartedBeforeAPauseNeedsItsFullActiveTime) {
  b().Schedule(200 * headless::kMs, [] { PauseFrameClock(0); });
  b().Schedule(700 * headless::kMs, [] { PauseFrameClock(1); });
  WaitMs(1000);
  EXPECT_GT(NowMs(), 1500.0);
  EXPECT_LE(NowMs(), 1510.0);
}

TEST_F(FrameClockTest, SlotRules) {
  // Each misuse answers 1: stopping a free slot, slot 6, starting or stopping once the clock is
  // stopped.
  EXPECT_EQ(StopTimer(3), 1) << "a free slot";
  EXPECT_EQ(StartTimer(6, 5, [] {}, kMultimediaTimer), 1) << "no such slot";
  StopAllTimers();
  EXPECT_EQ(StartTimer(1, 5, [] {}, kMultimediaTimer), 1) << "the clock is not running";
  EXPECT_EQ(StopTimer(5), 1);
  WaitMs(100);
  EXPECT_EQ(b().VirtualNow(), 0u) << "waits return at once while stopped";
}

// The worker sleeps what is left of its period after its call, and not at all when the call
// took longer than the period.
TEST_F(FrameClockTest, WorkerSleepsTheRestOfItsPeriod) {
  struct Case {
    uint32_t costMs;
    std::vector<double> starts;
  };
  // Period 40: a 30 ms call sleeps 10 ms and starts every 40 ms; a 50 ms call sleeps not at all
  // and starts every 50 ms; a 0 ms call sleeps the full 40 ms.
  const Case cases[] = {{30, {0, 40, 80, 120}}, {50, {0, 50, 100, 150}}, {0, {0, 40, 80, 120}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.costMs);
    // Static so the captureless timer lambda can use them; cleared and reset for each case.
    static std::vector<double> starts;
    static uint32_t cost;
    starts.clear();
    cost = c.costMs;
    uint64_t base = b().VirtualNow();
    ASSERT_EQ(StartTimer(4, 40, [] {
                starts.push_back(NowMs());
                b().Charge(cost);
              }, kWorkerThread),
              0);
    // 125 ms holds at least three starts in every case, and the loop compares only the starts both
    // lists have.
    b().AdvanceTo(base + 125 * headless::kMs);
    // Slot 4 is stopped before the next case starts it again.
    StopTimer(4);
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 0; i < starts.size() && i < c.starts.size(); ++i)
      EXPECT_DOUBLE_EQ(starts[i] - static_cast<double>(base) / 1e6, c.starts[i]);
  }
}

TEST_F(FrameClockTest, StoppedWorkerEndsAndARestartRunsOnlyOnce) {
  static int calls;
  calls = 0;
  ASSERT_EQ(StartTimer(3, 2, [] { ++calls; }, kWorkerThread), 0);
  b().AdvanceTo(b().VirtualNow() + 1 * headless::kMs);
  EXPECT_EQ(StopTimer(3), 0);
  // Started again before the old worker woke: only the new one may keep running.
  ASSERT_EQ(StartTimer(3, 2, [] { ++calls; }, kWorkerThread), 0);
  calls = 0;
  b().AdvanceTo(b().VirtualNow() + 100 * headless::kMs);
  // A 2 ms period gives about 50 calls in 100 ms; if the old worker ran on as well, there would be
  // about twice as many.
  EXPECT_GE(calls, 49);
  EXPECT_LE(calls, 51);
  StopTimer(3);
  int after = calls;
  b().AdvanceTo(b().VirtualNow() + 100 * headless::kMs);
  // One call that had already begun may still land after the stop.
  EXPECT_LE(calls, after + 1);
}

TEST_F(FrameClockTest, PausedWorkerSleepsInFiveMsSteps) {
  static int calls;
  calls = 0;
  ASSERT_EQ(StartTimer(0, 50, [] { ++calls; }, kWorkerThread), 0);
  // One nanosecond is enough for the worker's first call, which comes without waiting a period.
  b().AdvanceTo(b().VirtualNow() + 1);
  EXPECT_EQ(calls, 1);
  PauseFrameClock(0);
  b().AdvanceTo(b().VirtualNow() + 500 * headless::kMs);
  EXPECT_EQ(calls, 1);
  PauseFrameClock(1);
  b().AdvanceTo(b().VirtualNow() + 6 * headless::kMs);
  // The wake comes well before the 50 ms period would end, so the paused worker checks the clock
  // in 5 ms steps.
  EXPECT_EQ(calls, 2) << "resumes within one 5 ms step";
}

}  // namespace
