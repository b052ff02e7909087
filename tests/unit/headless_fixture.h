// A test fixture on the headless backend: fresh virtual time, fresh clock, input and frame state.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "draw/sprites.h"
#include "frame/app_frame.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/headless/headless_host.h"
#include "platform/input.h"

inline int IdleForTests() {
  host::Get().clock->IdleYield();
  return 0;
}

// The frame clock and a windowed 640 x 480 display as WinMain sets them up, with an empty
// sprite list and a fresh compositor.
inline bool StartTestDisplay() {
  if (StartFrameClock(IdleForTests) != 0) return false;
  headless::TheBackend().Show();
  InitDisplay(nullptr);
  if (SetupDisplay(kDisplayWindowed, 640, 480, 16, kBufferWidth, kBufferHeight, 0) != 0)
    return false;
  ClearSprites();
  compositor = Compositor{};
  return true;
}

// The savegames of a test process: a folder of its own, never the game directory's.
inline std::string TestSavegameFolder() {
  static const std::string folder = [] {
    std::string f = ::testing::TempDir() + "rv-savegames-" + std::to_string(getpid());
    mkdir(f.c_str(), 0755);
    return f;
  }();
  return folder;
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(environment); }
  void TearDown() override { StopAllTimers(); }

  void Start(const headless::Environment& env) {
    StopAllTimers();
    b().Reset(env);
    b().Install("", "");
    host::Get().savegameFolder = TestSavegameFolder();
    InstallAppFrameHooks();
    for (auto& k : input.keyState) k = 0;
    for (auto& k : input.keyEdge) k = 0;
    input.lastChar = 0;
    input.ready = 0;
    input.keyboard = false;
    input.deactivated = 0;
    input.deviceChange = 0;
    input.pollBusy = 0;
    input.mouseButtons = 0;
    input.leftButton = 0;
    input.rightButton = 0;
    input.middleButton = 0;
    appFrame.active = 0;
    appFrame.visible = 0;
    appFrame.resumePending = 0;
    appFrame.quitRequested = 0;
    appFrame.pumping = 0;
    display.state = 0;
    display.flags = kDisplayWindowed;
    display.viewX = 0;
    display.viewY = 0;
  }
  static headless::Backend& b() { return headless::TheBackend(); }
  headless::Environment environment;  // what SetUp starts with
  static double NowMs() { return static_cast<double>(b().VirtualNow()) / 1e6; }
};
