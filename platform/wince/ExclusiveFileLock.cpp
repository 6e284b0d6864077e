/*
 * Ties an flock to an open descriptor in m_fd, where -1 means nothing is held; closing that
 * descriptor is what gives the lock up.
 */
#include "platform/wince/ExclusiveFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace wince {

ExclusiveFileLock::~ExclusiveFileLock() { Release(); }

ExclusiveFileLock::Result ExclusiveFileLock::TryLock(const std::string& path) {
  Release();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return CannotOpen;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return TakenByOther;
  }
  m_fd = fd;
  return Held;
}

void ExclusiveFileLock::Release() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

}  // namespace wince
