// The demo's office scripts run in a whole session: PRE sets the evening's state, INIT counts the
// visit and starts the clock, which ticks and chimes without taking the player's control.
#include <unistd.h>

#include <climits>
#include <cstring>

#include "draw/sprites.h"
#include "frame/configuration.h"
#include "headless_fixture.h"
#include "resources/pak_archive.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/session_state.h"

namespace {

class DemoMacrosTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(StartFrameClock(PumpMessages), 0);
    b().Show();
    InitDisplay(nullptr);
    ASSERT_EQ(SetupDisplay(kDisplayWindowed, 640, 480, 16, kBufferWidth, kBufferHeight, 0), 0);
    MeasureRefreshRate();
    ClearSprites();
    compositor = Compositor{};
    AllocateWorkingBlock();
  }
  void TearDown() override {
    CloseAllPaks();
    ASSERT_EQ(chdir(cwd_), 0);
    HeadlessTest::TearDown();
  }
  char cwd_[PATH_MAX] = {};
};

TEST_F(DemoMacrosTest, TheOfficeClockRunsFrameByFrame) {
  ASSERT_EQ(chdir(RV_DEMO_GAME_DIR), 0);
  std::strcpy(dataRoot, ".\\");
  struct Seen {
    int16_t visits = -1, lamp = -1, ticks = -1, chimes = -1;
    bool ambient = false, control = false;
  } seen;
  b().Schedule(static_cast<uint64_t>(12000 * 1e6), [&] {
    seen.visits = GetVariableByName("VISITS");
    seen.lamp = GetVariableByName("LAMPON");
    seen.ticks = GetVariableByName("TICKS");
    seen.chimes = GetVariableByName("CHIMES");
    seen.ambient = macroTables.macros[FindMacroByName("AMBIENT")].active;
    seen.control = gameLoop.playerHasControl && !gameLoop.controlLocked;
    std::strcpy(gameLoop.movieName, "OUTRO.AVX");
    gameLoop.movieRequested = 1;
    gameLoop.sceneChangeRequested = 1;
  });
  StartGameSession();
  EXPECT_EQ(seen.visits, 1);
  EXPECT_EQ(seen.lamp, 1) << "PRE: the hero came from the street (LAST 33)";
  EXPECT_TRUE(seen.ambient);
  EXPECT_GE(seen.chimes, 1) << "ten ticks of about a second each";
  EXPECT_GE(seen.ticks, 0);
  EXPECT_LE(seen.ticks, 9);
  EXPECT_TRUE(seen.control) << "the clock is unlocked";
}

}  // namespace
