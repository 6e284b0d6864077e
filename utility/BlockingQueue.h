// Hands one-word items (codes or pointers) from any number of producer
// threads to one consumer thread that sleeps until something arrives.
// A pop that finds nothing returns the null item 0, so 0 never carries a
// meaning of its own; consumers treat it as "nothing to do" and pop again.
#pragma once

#include "platform/wince/CriticalSection.h"
#include "platform/wince/WinTypes.h"
#include "utility/Condition.h"
#include "utility/ScopedLock.h"

#include <deque>

namespace KPN {
namespace Utility {

template <class T>
class BlockingQueue {
 public:
  // timeoutItem is what TimedPop answers when its wait runs out. Throws
  // SystemError(0) when the semaphore cannot be created.
  explicit BlockingQueue(T timeoutItem = T()) : m_timeoutItem(timeoutItem) { InitializeCriticalSection(&m_section); }
  // The owner ends its consumer thread first; the condition wakes anybody
  // still waiting as it goes.
  ~BlockingQueue() { DeleteCriticalSection(&m_section); }
  BlockingQueue(const BlockingQueue&) = delete;
  BlockingQueue& operator=(const BlockingQueue&) = delete;

  // Any thread. Past 256 unconsumed signals the item is still queued.
  void Push(T item) {
    {
      ScopedLock lock(&m_section);
      m_items.push_back(item);
    }
    m_signal.Signal();
  }

  // Waits without time limit while nothing is queued.
  T Pop() {
    ScopedLock lock(&m_section);
    if (m_items.empty()) m_signal.Wait(lock);
    return PopFront();
  }

  // As Pop, waiting at most timeoutMs; answers the time-out item when the
  // wait ran out.
  T TimedPop(DWORD timeoutMs) {
    ScopedLock lock(&m_section);
    if (m_items.empty() && m_signal.TimedWait(lock, timeoutMs)) return m_timeoutItem;
    return PopFront();
  }

  std::size_t Size() {
    ScopedLock lock(&m_section);
    return m_items.size();
  }

 private:
  // Called with the lock held.
  T PopFront() {
    if (m_items.empty()) return T();
    T item = m_items.front();
    m_items.pop_front();
    return item;
  }

  Condition m_signal;
  CRITICAL_SECTION m_section;
  std::deque<T> m_items;
  T m_timeoutItem;
};

}  // namespace Utility
}  // namespace KPN
