// Timers on real threads: one timer thread runs every periodic slot in deadline order; each
// worker runs on a detached thread of its own.
#pragma once

#include "platform/host/host.h"

namespace sdlhost {

class ThreadTimers final : public host::Timers {
 public:
  int StartPeriodic(uint32_t periodMs, host::PeriodicFn fn, uintptr_t user) override;
  void KillPeriodic(int id) override;
  int StartWorker(host::WorkerStepFn step, uintptr_t user) override;
};

}  // namespace sdlhost
