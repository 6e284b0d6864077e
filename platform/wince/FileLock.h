// An exclusive lock on a file of the host, held from a successful Lock (or
// the waiting constructor) until Release or destruction. The system drops the
// lock of a process that dies, so a killed holder never leaves it locked.
#pragma once

#include <sys/types.h>

#include <string>

namespace wince {

class FileLock {
 public:
  enum Result { Held, TakenByOther, CannotOpen };
  // Whether Lock waits for another holder to let go or gives up at once.
  enum class Wait { UntilFree, No };

  FileLock() = default;
  // Waits for the lock on lockPath. Without a lock file (it cannot be made)
  // the holder goes on unlocked: IsHeld() tells.
  explicit FileLock(const std::string& lockPath);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the file (making it with newFileMode when missing) and takes its
  // lock; any lock held before is released first.
  Result Lock(const std::string& path, Wait wait, mode_t newFileMode = 0600);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace wince
