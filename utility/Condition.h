// A condition variable made of a counting semaphore: each signal wakes one
// wait, and a signal given while nobody waits satisfies the next wait (up to
// 256 pending signals).
#pragma once

#include "platform/wince/WinTypes.h"
#include "utility/ScopedLock.h"

namespace KPN {
namespace Utility {

class Condition {
 public:
  // Throws SystemError(0) when the semaphore cannot be created.
  Condition();
  // Wakes every waiter before the semaphore goes.
  ~Condition();
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  void Signal();
  // Leaves the lock's section, waits for one signal, enters it again.
  // Returns at once when the lock does not hold its section.
  void Wait(ScopedLock& lock);
  // As Wait, at most timeoutMs; true only when the wait timed out.
  bool TimedWait(ScopedLock& lock, DWORD timeoutMs);
  // Waits for what is left of timeoutMs since startTicks (a GetTickCount
  // value, the wrap of the counter allowed for). False without waiting when
  // nothing is left; true after a wait, signalled or not.
  bool WaitRemaining(DWORD startTicks, DWORD timeoutMs, ScopedLock& lock);

 private:
  HANDLE m_semaphore;
};

}  // namespace Utility
}  // namespace KPN
