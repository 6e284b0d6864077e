// Holds a critical section for a scope. A condition's wait may leave the
// section for a while; the guard knows whether it holds it.
#pragma once

#include "platform/wince/CriticalSection.h"

namespace KPN {
namespace Utility {

class ScopedLock {
 public:
  explicit ScopedLock(CRITICAL_SECTION* section) : m_section(section), m_locked(true) {
    EnterCriticalSection(m_section);
  }
  ~ScopedLock() {
    if (m_locked) LeaveCriticalSection(m_section);
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

  bool IsLocked() const { return m_locked; }
  void Unlock() {
    if (m_locked) {
      m_locked = false;
      LeaveCriticalSection(m_section);
    }
  }
  void Lock() {
    if (!m_locked) {
      EnterCriticalSection(m_section);
      m_locked = true;
    }
  }

 private:
  CRITICAL_SECTION* m_section;
  bool m_locked;
};

}  // namespace Utility
}  // namespace KPN
