// The timer thread with absolute deadlines, and worker threads.
#include "platform/host/sdl/thread_timers.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/common/crash_signals.h"

namespace sdlhost {

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Periodic {
  int id;
  std::chrono::nanoseconds period;
  host::PeriodicFn fn;
  uintptr_t user;
  SteadyClock::time_point deadline;
};

// Shared between the main thread and the timer thread; lives for the whole process.
struct TimerThread {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Periodic> slots;  // in creation order, so equal deadlines fire in that order
  int nextId = 1;
  bool started = false;
};

TimerThread& Timer() {
  static TimerThread* t = new TimerThread;  // never destroyed: the thread outlives main
  return *t;
}

// Fires every due slot in deadline order; callbacks run without the lock held.
void TimerLoop() {
  host::UseCrashStack();
  TimerThread& t = Timer();
  std::unique_lock lock(t.mutex);
  for (;;) {
    Periodic* next = nullptr;
    for (Periodic& p : t.slots)
      if (!next || p.deadline < next->deadline) next = &p;
    if (!next) {
      t.changed.wait(lock);
      continue;
    }
    auto deadline = next->deadline;
    if (SteadyClock::now() < deadline) {
      t.changed.wait_until(lock, deadline);
      continue;  // the slot set may have changed meanwhile
    }
    auto now = SteadyClock::now();
    next->deadline += next->period;
    if (now > next->deadline) next->deadline = now + next->period;  // no queued catch-up
    host::PeriodicFn fn = next->fn;
    uintptr_t user = next->user;
    lock.unlock();
    fn(user);
    lock.lock();
  }
}

}  // namespace

int ThreadTimers::StartPeriodic(uint32_t periodMs, host::PeriodicFn fn, uintptr_t user) {
  if (periodMs == 0 || !fn) return 0;
  TimerThread& t = Timer();
  std::lock_guard lock(t.mutex);
  if (!t.started) {
    std::thread(TimerLoop).detach();
    t.started = true;
  }
  auto period = std::chrono::milliseconds(periodMs);
  int id = t.nextId++;
  t.slots.push_back({id, period, fn, user, SteadyClock::now() + period});
  t.changed.notify_all();
  return id;
}

void ThreadTimers::KillPeriodic(int id) {
  TimerThread& t = Timer();
  std::lock_guard lock(t.mutex);
  std::erase_if(t.slots, [id](const Periodic& p) { return p.id == id; });
  t.changed.notify_all();
}

int ThreadTimers::StartWorker(host::WorkerStepFn step, uintptr_t user) {
  static std::atomic<int> nextWorker{1};
  if (!step) return 0;
  try {
    std::thread([step, user] {
      host::UseCrashStack();
      for (int sleep; (sleep = step(user)) != host::kWorkerExit;)
        std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
    }).detach();
  } catch (const std::system_error&) {
    return 0;
  }
  return nextWorker.fetch_add(1);
}

}  // namespace sdlhost
