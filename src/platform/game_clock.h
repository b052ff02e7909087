// The counters of the session's two game timers (5 ms game clock, 14 ms callback). The session's
// callbacks count them on the timer thread; every layer may read them, and the main thread only
// reads, tests and reloads them.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr int kMaxAnimaTimers = 60, kMaxPersonTimers = 17;

struct GameClockState {
  Shared<int32_t> fastCountdown{0};  // every 5 ms call, also while the scripts are paused
  Shared<int32_t> slowCountdown{0};  // the busy cursor's period
  Shared<uint32_t> calls{0};         // 5 ms calls since the last 15 ms pass
  Shared<uint32_t> tickCounter{0};   // game ticks towards the doubled eleventh
  Shared<uint32_t> gameTicks{0};     // game ticks run since the session started
  Shared<uint32_t> talkCounter{0};
  Shared<int16_t> talkTextCountdown{0};
  Shared<int16_t> heroStepTimer{0};
  Shared<int16_t> animaFrameTimers[kMaxAnimaTimers];
  Shared<int16_t> personStepTimers[kMaxPersonTimers];
  Shared<uint32_t> callbackCalls{0};  // 14 ms calls, never reset (the path search's deadline)
  static constexpr int32_t kBusyPeriod = 2;  // 15 ms passes between two busy cursor pictures
  Shared<uint32_t> busyFrame{0};
  Shared<uint8_t> sceneLoading{0};  // a scene loads: the busy cursor turns
  Shared<int32_t> animaTimers{0};   // how many anima frame timers the scene uses
};
extern GameClockState gameClock;
