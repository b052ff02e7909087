// A word shared between threads without locks: relaxed atomic loads and stores, read fresh
// on every use, as the engine's single-writer hand-offs expect.
#pragma once

#include <atomic>

template <class T>
class Shared {
 public:
  constexpr Shared(T v = T{}) : value_(v) {}
  Shared(const Shared&) = delete;
  operator T() const { return value_.load(std::memory_order_relaxed); }
  Shared& operator=(T v) {
    value_.store(v, std::memory_order_relaxed);
    return *this;
  }
  T Load() const { return value_.load(std::memory_order_relaxed); }
  // Replaces the value only while it still equals `expected`; otherwise `expected` receives
  // the value found. For the few words two threads both rewrite.
  bool CompareExchange(T& expected, T desired) {
    return value_.compare_exchange_strong(expected, desired, std::memory_order_relaxed);
  }

 private:
  std::atomic<T> value_;
};
