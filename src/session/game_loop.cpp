// The game loop. Each frame runs its steps in a fixed order and lasts at least two 5 ms ticks;
// the steps between the frame mark and the frame count arrive with their subsystems.
#include "session/game_loop.h"

#include "frame/app_frame.h"
#include "platform/frame_clock.h"

uint32_t frameCounter = 0;
uint8_t sceneChangeRequested = 0;

namespace {

// One scene's frames; false when the session ends.
bool RunFrames() {
  for (;;) {
    MarkFrame();
    if (sceneChangeRequested) return true;
    frameCounter += 1;
    if (appFrame.quitRequested || PumpMessages()) return false;
    WaitSinceMark(5);
  }
}

}  // namespace

void GameLoop() {
  frameCounter = 0;
  for (;;) {
    sceneChangeRequested = 0;
    if (!RunFrames()) return;
  }
}
