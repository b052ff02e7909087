// The display: devices and modes, the 1024x480 back buffer, and the present of its visible
// 640x480 part in a window or full screen.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr int kBufferWidth = 1024, kBufferHeight = 480;
constexpr uint32_t kDisplayWindowed = 1, kDisplayFullScreen = 2;
constexpr int kMaxDisplayDevices = 4, kMaxDisplayModes = 64;

struct DisplayModeInfo {
  int32_t width = 0, height = 0, bitsPerPixel = 0, refreshRate = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

struct DisplayDevice {
  char driverName[128] = {};
  char driverDescription[128] = {};
  int32_t modeCount = 0;
  DisplayModeInfo modes[kMaxDisplayModes];
};

struct DisplayRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct DisplayState {
  void (*onReady)() = nullptr;
  Shared<uint32_t> flags{0};  // the session's 14 ms callback asks whether it is windowed
  int32_t width = 0, height = 0, bitsPerPixel = 0;
  int32_t bufferWidth = 0, bufferHeight = 0;
  int32_t deviceIndex = 0;
  // The scroll of the view; the session's 14 ms callback moves it from the timer thread.
  Shared<int32_t> viewX{0}, viewY{0};
  Shared<uint32_t> state{0};  // 0 not set up, 1 running, 100 needs restore, 101 restored
  uint32_t created = 0;
  Shared<uint32_t> presenting{0};
  uint32_t use555 = 0;
  uint16_t desktopDepth = 16;
  uint16_t* drawPixels = nullptr;
  int32_t drawPitch = 0;
  DisplayRect sourceRect;
  bool chooserOpen = false;  // the savegame chooser is told when the display was rebuilt
  int32_t deviceCount = 0;
  DisplayDevice devices[kMaxDisplayDevices];
};

extern DisplayState display;
extern uint16_t backBuffer[kBufferWidth * kBufferHeight];

int InitDisplay(void (*onReady)());
int SetupDisplay(uint32_t flags, int width, int height, int bitsPerPixel, int bufferWidth,
                 int bufferHeight, int deviceIndex);
int Present(int mode);
int LockDrawTarget();
int UnlockDrawTarget();
void LockPrimary();
void UnlockPrimary();
uint64_t MeasureVBlankTicks();
void DrawDebugText(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ReleaseDisplay();
int64_t ProbePixelFormat(int64_t colour);
inline bool IsWindowed() {
  return display.flags & kDisplayWindowed;
}

// 5-6-5 to 5-5-5: red and the upper five green bits kept, the lowest green bit dropped.
constexpr uint16_t To565to555(uint16_t c) {
  return static_cast<uint16_t>((((c >> 6) << 5) & 0x7FFF) | (c & 0x1F));
}
// Back again, the lowest green bit 0.
constexpr uint16_t To555to565(uint16_t c) {
  return static_cast<uint16_t>(((c >> 5) << 6) | (c & 0x1F));
}
