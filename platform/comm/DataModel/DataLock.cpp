#include "platform/comm/DataModel/DataLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace DataModel {

namespace {

// The futex word is the atomic's own storage: std::atomic<uint32_t> is
// lock-free and has the layout of a plain uint32_t.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "futex word");

std::uint32_t* Word(std::atomic<std::uint32_t>& state) { return reinterpret_cast<std::uint32_t*>(&state); }

}  // namespace

std::uint32_t DataLock::NextThreadId() {
  static std::atomic<std::uint32_t> next{0};
  std::uint32_t id;
  do id = (next.fetch_add(1, std::memory_order_relaxed) + 1) & OwnerMask;
  while (id == 0);
  return id;
}

void DataLock::LockContended(std::uint32_t me, std::uint32_t state) {
  for (;;) {
    if (state == 0) {
      // Taken with the waiters bit: others may still sleep, and the
      // unlock must wake one of them.
      if (m_State.compare_exchange_weak(state, me | Waiters, std::memory_order_acquire, std::memory_order_relaxed))
        return;
      continue;
    }
    if (!(state & Waiters)) {
      if (!m_State.compare_exchange_weak(state, state | Waiters, std::memory_order_relaxed, std::memory_order_relaxed))
        continue;
      state |= Waiters;
    }
    // Returns at once when the word no longer holds what we saw.
    ::syscall(SYS_futex, Word(m_State), FUTEX_WAIT_PRIVATE, state, nullptr, nullptr, 0);
    state = m_State.load(std::memory_order_relaxed);
  }
}

void DataLock::WakeOne() { ::syscall(SYS_futex, Word(m_State), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }

}  // namespace DataModel
