// A lock for sections that last a few dozen nanoseconds and are taken by
// two threads at high rates (the senders of frames and the runner thread
// that takes them). Taking a free lock is one atomic exchange and releasing
// it a plain store; a thread that finds it held retries on the processor
// for a moment, then gives the processor away between tries, so a holder
// that was preempted gets to finish, and after that sleeps briefly between
// tries, so a long hold (a large frame being marshalled) costs no core.
#pragma once

#include "rpc/RelaxProcessor.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Q2Q {
namespace detail {

class BriefLock {
 public:
  BriefLock() = default;
  BriefLock(const BriefLock&) = delete;
  BriefLock& operator=(const BriefLock&) = delete;

  void lock() {
    if (!m_held.exchange(true, std::memory_order_acquire)) return;
    Wait();
  }
  bool try_lock() {
    return !m_held.load(std::memory_order_relaxed) && !m_held.exchange(true, std::memory_order_acquire);
  }
  void unlock() { m_held.store(false, std::memory_order_release); }

 private:
  void Wait() {
    for (unsigned round = 0;; ++round) {
      if (!m_held.load(std::memory_order_relaxed) && !m_held.exchange(true, std::memory_order_acquire)) return;
      BackOff(round, 128, 64, std::chrono::microseconds(20));
    }
  }
  std::atomic<bool> m_held{false};
};

}  // namespace detail
}  // namespace Q2Q
