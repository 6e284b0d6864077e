#include "utility/Condition.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/Semaphore.h"
#include "platform/wince/Time.h"
#include "platform/wince/Wait.h"
#include "utility/SystemError.h"

namespace KPN {
namespace Utility {

namespace {
constexpr LONG kMaxSignals = 256;
}

Condition::Condition() : m_semaphore(CreateSemaphoreW(nullptr, 0, kMaxSignals, nullptr)) {
  if (!m_semaphore) throw SystemError(0);
}

Condition::~Condition() {
  ReleaseSemaphore(m_semaphore, kMaxSignals, nullptr);
  CloseHandle(m_semaphore);
}

void Condition::Signal() { ReleaseSemaphore(m_semaphore, 1, nullptr); }

void Condition::Wait(ScopedLock& lock) {
  if (!lock.IsLocked()) return;
  lock.Unlock();
  while (WaitForSingleObject(m_semaphore, INFINITE) != WAIT_OBJECT_0) {
  }
  lock.Lock();
}

bool Condition::TimedWait(ScopedLock& lock, DWORD timeoutMs) {
  if (!lock.IsLocked()) return false;
  lock.Unlock();
  const DWORD result = WaitForSingleObject(m_semaphore, timeoutMs);
  lock.Lock();
  return result == WAIT_TIMEOUT;
}

bool Condition::WaitRemaining(DWORD startTicks, DWORD timeoutMs, ScopedLock& lock) {
  const DWORD now = ::GetTickCount();
  // After a wrap the count is one less than the modular difference.
  const DWORD elapsed = now >= startTicks ? now - startTicks : (0xFFFFFFFFu - startTicks) + now;
  if (elapsed >= timeoutMs) return false;
  lock.Unlock();
  WaitForSingleObject(m_semaphore, timeoutMs - elapsed);
  lock.Lock();
  return true;
}

}  // namespace Utility
}  // namespace KPN
