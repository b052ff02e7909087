// The frame clock: tick counter, timer slots on the host's timer thread and worker threads.
#include "platform/frame_clock.h"

#include "platform/host/host.h"

FrameClock frameClock;

namespace {

uint32_t nextWorkerId = 1;

// Every multimedia slot comes through here; a busy slot or a paused clock skips the call.
void Dispatcher(uintptr_t user) {
  TimerSlot& slot = frameClock.slots[user];
  if (slot.busy || frameClock.paused) return;
  slot.busy = 1;
  if (slot.callback) slot.callback();
  slot.busy = 0;
}

void TickIncrement() {
  if (!frameClock.paused) frameClock.tickCount = frameClock.tickCount + 1;
}

// One pass of a worker slot's loop. The worker ends when its slot no longer carries its own
// identifier, so a slot that is stopped and started again never runs two workers.
int WorkerStep(uintptr_t user) {
  TimerSlot& slot = frameClock.slots[user & 7];
  uint32_t myId = static_cast<uint32_t>(user >> 3);
  if (slot.id != myId) return host::kWorkerExit;
  if (frameClock.paused) return 5;
  slot.startStamp = ReadTimeStamp();
  if (slot.callback) slot.callback();
  uint64_t elapsed = (ReadTimeStamp() - slot.startStamp) * 1000 / frameClock.timeStampFrequency;
  return elapsed < slot.periodMs ? static_cast<int>(slot.periodMs - elapsed) : 0;
}

// The reference clock and the time-stamp counter are the same monotonic nanosecond clock here,
// so there is nothing to measure.
void CalibrateTimeStamp() {
  frameClock.timeStampFrequency = host::Get().clock->Frequency();
  frameClock.ticksPerMicrosecond = static_cast<uint32_t>(frameClock.timeStampFrequency / 1000000);
}

}  // namespace

uint64_t ReadTimeStamp() {
  uint64_t now = host::Get().clock->Now();
  frameClock.lastTimeStamp = now;
  return now;
}

uint64_t ReadReferenceTime() { return host::Get().clock->Now(); }

int StartFrameClock(int (*idleCallback)()) {
  for (TimerSlot& slot : frameClock.slots) {
    slot.id = kFreeSlot;
    slot.busy = 0;
    slot.kind = 0;
  }
  frameClock.paused = 0;
  frameClock.tickCount = 0;
  frameClock.slots[5].callback = TickIncrement;
  frameClock.idleCallback = idleCallback;
  if (frameClock.referenceFrequency == ~0ull) {
    frameClock.referenceFrequency = host::Get().clock->Frequency();
    frameClock.hasPerformanceCounter = 1;
  }
  CalibrateTimeStamp();
  int id = host::Get().timers->StartPeriodic(5, Dispatcher, 5);
  if (id == 0) return 1;
  frameClock.slots[5].id = static_cast<uint32_t>(id);
  frameClock.slots[5].kind = kMultimediaTimer;
  frameClock.running = 1;
  return 0;
}

int StartTimer(int slot, uint32_t periodMs, void (*callback)(), uint8_t kind) {
  if (!frameClock.running || slot < 0 || slot >= kTimerSlots) return 1;
  TimerSlot& s = frameClock.slots[slot];
  s.callback = callback;
  if (kind == kMultimediaTimer) {
    int id = host::Get().timers->StartPeriodic(periodMs, Dispatcher, static_cast<uintptr_t>(slot));
    if (id == 0) return 1;
    s.id = static_cast<uint32_t>(id);
  } else {
    uint32_t myId = nextWorkerId++;
    if (nextWorkerId == kFreeSlot || nextWorkerId >= (1u << 28)) nextWorkerId = 1;
    s.periodMs = periodMs;
    s.id = myId;  // before the thread starts, so its first pass finds itself
    uintptr_t user = (static_cast<uintptr_t>(myId) << 3) | static_cast<uintptr_t>(slot);
    if (host::Get().timers->StartWorker(WorkerStep, user) == 0) {
      s.id = kFreeSlot;
      return 1;
    }
  }
  s.kind = kind;
  return 0;
}

int StopTimer(int slot) {
  if (slot < 0 || slot >= kTimerSlots) return 1;
  TimerSlot& s = frameClock.slots[slot];
  if (s.id == kFreeSlot || !frameClock.running) return 1;
  if (s.kind == kMultimediaTimer) host::Get().timers->KillPeriodic(static_cast<int>(s.id.Load()));
  s.kind = 0;
  s.busy = 0;
  s.periodMs = 0;
  s.id = kFreeSlot;  // a worker sees this at its next pass and ends
  return 0;
}

int StopAllTimers() {
  if (!frameClock.running) return 0;
  for (int slot = 0; slot < kTimerSlots; ++slot) StopTimer(slot);
  frameClock.running = 0;
  return 0;
}

void PauseFrameClock(int mode) {
  if (mode == 0) frameClock.paused = 1;
  if (mode == 1 || mode == 2) frameClock.paused = 0;
}

void HaltTimers() {
  frameClock.paused = 1;
  for (TimerSlot& slot : frameClock.slots)
    if (slot.kind == kWorkerThread) slot.id = kFreeSlot;
}

void WaitMs(uint32_t ms) {
  uint32_t n = ms / 5;
  if (n == 0 || !frameClock.running) return;
  uint32_t end = frameClock.tickCount + n;
  while (!(frameClock.tickCount > end)) {
    if (frameClock.idleCallback && frameClock.idleCallback()) return;
  }
}

void MarkFrame() { frameClock.frameMark = frameClock.tickCount; }

void WaitSinceMark(uint32_t ms) {
  uint32_t n = ms / 5;
  if (n == 0 || !frameClock.running) return;
  while (!(frameClock.tickCount - frameClock.frameMark > n)) {
    if (frameClock.idleCallback && frameClock.idleCallback()) return;
  }
}
