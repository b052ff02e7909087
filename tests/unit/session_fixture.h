// A game on the headless backend with the display set up as WinMain leaves it, and whole
// sessions of the demo game played on it.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "draw/sprites.h"
#include "frame/configuration.h"
#include "headless_fixture.h"
#include "platform/host/common/host_file.h"
#include "resources/pak_archive.h"
#include "session/game_init.h"
#include "session/session_state.h"

class SessionTest : public HeadlessTest {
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

  // One session on the demo game until `endMs`, when it is ended as the last movie ends it (the
  // credits skipped);
  // `during` runs at the given times while it plays.
  void PlaySession(double endMs, std::vector<std::pair<double, std::function<void()>>> during) {
    ASSERT_EQ(chdir(gameDir.c_str()), 0);
    std::strcpy(dataRoot, ".\\");
    for (auto& [ms, fn] : during) b().Schedule(static_cast<uint64_t>(ms * 1e6), fn);
    b().Schedule(static_cast<uint64_t>(endMs * 1e6), [] {
      std::strcpy(gameLoop.movieName, "OUTRO.AVX");
      gameLoop.movieRequested = 1;
      gameLoop.sceneChangeRequested = 1;
      // The credits' first file does not open, so the movie is skipped as before the demo had
      // one and the session ends at once.
      host::InjectFileFault(host::FileFault::Open, 1);
    });
    StartGameSession();
    host::ClearFileFaults();
  }

  std::string gameDir = RV_DEMO_GAME_DIR;  // the game the sessions play

 private:
  char cwd_[PATH_MAX] = {};
};
