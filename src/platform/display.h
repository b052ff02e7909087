// The display: the 1024x480 back buffer and the present of its visible 640x480 part.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr int kBufferWidth = 1024, kBufferHeight = 480;
constexpr uint32_t kDisplayWindowed = 1, kDisplayFullScreen = 2;

struct DisplayState {
  void (*onReady)() = nullptr;
  uint32_t flags = 0;
  int32_t width = 640, height = 480, bitsPerPixel = 16;
  int32_t bufferWidth = kBufferWidth, bufferHeight = kBufferHeight;
  int32_t viewX = 0, viewY = 0;
  Shared<uint32_t> state{0};  // 0 not set up, 1 running, 100 needs restore, 101 restored
  uint32_t created = 0;
  Shared<uint32_t> presenting{0};
  uint32_t use555 = 0;
  uint16_t* drawPixels = nullptr;
  int32_t drawPitch = 0;
};

extern DisplayState display;
extern uint16_t backBuffer[kBufferWidth * kBufferHeight];

int InitDisplay(void (*onReady)());
int SetupDisplay(uint32_t flags, int width, int height, int bitsPerPixel, int bufferWidth,
                 int bufferHeight, int deviceIndex);
int Present(int mode);
int LockDrawTarget();
int UnlockDrawTarget();
uint64_t MeasureVBlankTicks();
void ReleaseDisplay();
inline bool IsWindowed() { return display.flags & kDisplayWindowed; }
