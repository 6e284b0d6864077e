// The recursive lock of one data object: eight bytes in place of a
// pthread mutex's forty, since a project holds one data object per tag.
// Owned by a thread, taken again by its owner without blocking; waiters
// sleep on a futex.
#pragma once

#include <atomic>
#include <cstdint>

namespace DataModel {

class DataLock {
 public:
  DataLock() = default;
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  void lock() {
    const std::uint32_t me = Self();
    std::uint32_t state = m_State.load(std::memory_order_relaxed);
    // Only this thread ever stores its own id, so a relaxed look suffices.
    if ((state & OwnerMask) == me) {
      ++m_Depth;
      return;
    }
    state = 0;
    if (!m_State.compare_exchange_strong(state, me, std::memory_order_acquire, std::memory_order_relaxed))
      LockContended(me, state);
    m_Depth = 1;
  }

  bool try_lock() {
    const std::uint32_t me = Self();
    std::uint32_t state = m_State.load(std::memory_order_relaxed);
    if ((state & OwnerMask) == me) {
      ++m_Depth;
      return true;
    }
    state = 0;
    if (!m_State.compare_exchange_strong(state, me, std::memory_order_acquire, std::memory_order_relaxed)) return false;
    m_Depth = 1;
    return true;
  }

  void unlock() {
    if (--m_Depth != 0) return;
    if (m_State.exchange(0, std::memory_order_release) & Waiters) WakeOne();
  }

 private:
  static constexpr std::uint32_t Waiters = 0x80000000u;
  static constexpr std::uint32_t OwnerMask = ~Waiters;

  // A small number per thread, never 0 and never with the waiters bit.
  static std::uint32_t Self() {
    static thread_local std::uint32_t id = NextThreadId();
    return id;
  }
  static std::uint32_t NextThreadId();
  void LockContended(std::uint32_t me, std::uint32_t state);
  void WakeOne();

  std::atomic<std::uint32_t> m_State{0};
  // Touched by the owner only.
  std::uint32_t m_Depth = 0;
};

}  // namespace DataModel
