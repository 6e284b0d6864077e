// An exclusive lock on a file of the host, taken without waiting and held
// by this process until it releases it or ends: the system drops the lock
// of a process that dies, so a killed holder never leaves it locked.
#pragma once

#include <string>

namespace wince {

class ExclusiveFileLock {
 public:
  enum Result { Held, TakenByOther, CannotOpen };

  ExclusiveFileLock() = default;
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

  // Opens the file (making it owner-only when missing) and takes its lock
  // without waiting; any lock held before is released first.
  Result TryLock(const std::string& path);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace wince
