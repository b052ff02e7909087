// The display: set-up over the host video service and the present of the visible view.
#include "platform/display.h"

#include "frame/app_frame.h"
#include "platform/host/host.h"

DisplayState display;
uint16_t backBuffer[kBufferWidth * kBufferHeight];

int InitDisplay(void (*onReady)()) {
  display.onReady = onReady;
  display.created = 1;
  return 0;
}

int SetupDisplay(uint32_t flags, int width, int height, int bitsPerPixel, int bufferWidth,
                 int bufferHeight, int /*deviceIndex*/) {
  if (width != 640 || height != 480 || bitsPerPixel != 16 || bufferWidth != kBufferWidth ||
      bufferHeight != kBufferHeight)
    return -2;
  display.flags = flags;
  if (!host::Get().video->Setup(flags & kDisplayWindowed, display.use555)) return -1;
  display.viewX = display.viewY = 0;
  display.state = display.state + 1;
  LockDrawTarget();
  Present(20);
  if (display.onReady) display.onReady();
  return 0;
}

int LockDrawTarget() {
  display.drawPixels = backBuffer;
  display.drawPitch = kBufferWidth;
  return 0;
}

int UnlockDrawTarget() {
  if (!display.drawPixels) return -1;
  display.drawPixels = nullptr;
  display.drawPitch = 0;
  return 0;
}

// A display that changed under the game is set up again before the next present.
static bool RestoreStep() {
  uint32_t flags = display.flags;
  SetupDisplay(flags, display.width, display.height, 16, display.bufferWidth,
               display.bufferHeight, 0);
  display.presenting = 0;
  if (display.state == 0) {
    display.flags = flags;
    display.state = 100;
  }
  if (display.state != 101) return false;
  display.state = 1;
  return true;
}

int Present(int mode) {
  if (display.state == 0) return 1;
  if (mode < 10 && display.state == 100 && (IsWindowed() || appFrame.active)) {
    if (!RestoreStep()) return 1;
  }
  display.presenting = 1;
  const uint16_t* view = backBuffer + display.viewY * kBufferWidth + display.viewX;
  bool vblank = mode > 0 && mode < 10;
  host::PresentResult r = host::Get().video->Present(view, kBufferWidth, vblank);
  display.presenting = 0;
  if (r != host::PresentResult::Ok) return 1;
  if (mode < 10 && AfterPresentHook) AfterPresentHook();
  return 0;
}

uint64_t MeasureVBlankTicks() { return host::Get().video->MeasureVBlankTicks(); }

void ReleaseDisplay() {
  if (!display.created) return;
  host::Get().video->Release();
  display.created = 0;
  display.state = 0;
}
