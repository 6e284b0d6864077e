// Lets threads use an object through a pointer that its owner may withdraw
// at any time, without an atomic read-modify-write per use: a thread inside a
// SendScope marks so in a record of its own with plain stores, and the owner,
// after it has cleared the pointer, waits in WaitForScopesToEnd until every
// thread that may still hold the old pointer has left its scope. The order
// of a thread's mark and its load of the pointer is enforced by the owner:
// it makes every thread of the process pass a full memory barrier
// (membarrier(2)); where the system has none, each scope pays a full fence.
// The pointer is read with a sequentially consistent load (a plain load on
// x86) and cleared with a sequentially consistent store or exchange.
#pragma once

#include <atomic>

namespace Q2Q {
namespace detail {

class SendScope {
 public:
  // A thread's record: how deep it is inside scopes, and how often it left
  // the outermost one. Written by its thread only, on a cache line of its
  // own, so that no other thread's writes nearby slow its scopes down.
  struct alignas(64) Record {
    std::atomic<unsigned> depth{0};
    std::atomic<unsigned long> left{0};
  };

  SendScope() : m_record(ThisThread()) {
    const unsigned depth = m_record.depth.load(std::memory_order_relaxed);
    if (m_asymmetric.load(std::memory_order_relaxed)) {
      m_record.depth.store(depth + 1, std::memory_order_relaxed);
      std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
      m_record.depth.store(depth + 1, std::memory_order_seq_cst);
    }
  }
  ~SendScope() {
    const unsigned depth = m_record.depth.load(std::memory_order_relaxed);
    if (depth == 1) m_record.left.store(m_record.left.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    m_record.depth.store(depth - 1, std::memory_order_release);
  }
  SendScope(const SendScope&) = delete;
  SendScope& operator=(const SendScope&) = delete;

  // Readies the process-wide barrier; called before pointers guarded by
  // scopes are handed out (the first owner does it).
  static void Prepare();
  // The owner, after clearing the pointer: returns once no other thread is
  // inside a scope that began before the pointer was cleared. The calling
  // thread's own scopes are not waited for.
  static void WaitForScopesToEnd();

  // This thread's record, once it has one (kept up by the record's owner).
  static inline thread_local Record* m_mine = nullptr;

 private:
  static Record& ThisThread() {
    Record* record = m_mine;
    return record ? *record : Register();
  }
  static Record& Register();

  Record& m_record;
  // The owners' barrier is ready, so a scope needs no fence of its own.
  static inline std::atomic<bool> m_asymmetric{false};
};

}  // namespace detail
}  // namespace Q2Q
