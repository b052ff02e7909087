// The frame clock: a 5 ms tick that stands still while the window is inactive, six timer slots
// and the frame waits.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr uint32_t kFreeSlot = 0x12345678;
constexpr int kTimerSlots = 6;
constexpr uint8_t kWorkerThread = 0, kMultimediaTimer = 1;

struct TimerSlot {
  void (*callback)() = nullptr;
  Shared<uint32_t> id{kFreeSlot};  // the host timer's or worker's identifier; kFreeSlot when free
  Shared<uint8_t> kind{0};
  Shared<uint8_t> busy{0};
  Shared<uint32_t> periodMs{0};
  Shared<uint64_t> startStamp{0};
};

struct FrameClock {
  int (*idleCallback)() = nullptr;
  uint32_t hasPerformanceCounter = 0;
  uint64_t referenceFrequency = ~0ull;
  uint64_t timeStampFrequency = 0;
  uint32_t ticksPerMicrosecond = 0;
  Shared<uint64_t> lastTimeStamp{0};
  Shared<uint32_t> tickCount{0};
  uint32_t frameMark = 0;
  Shared<uint32_t> running{0};
  Shared<uint32_t> paused{0};
  TimerSlot slots[kTimerSlots];
};

extern FrameClock frameClock;

int StartFrameClock(int (*idleCallback)());
int StopAllTimers();
int StartTimer(int slot, uint32_t periodMs, void (*callback)(), uint8_t kind);
int StopTimer(int slot);
void PauseFrameClock(int mode);
// Stops every callback and ends the worker threads at their next pass: flags only, no waiting,
// safe from the crash handler.
void HaltTimers();
uint64_t ReadTimeStamp();
uint64_t ReadReferenceTime();
void WaitMs(uint32_t ms);
void MarkFrame();
void WaitSinceMark(uint32_t ms);
