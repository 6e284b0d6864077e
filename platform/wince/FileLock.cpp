#include "platform/wince/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace wince {

// Lock files that several programs share are made readable and writable
// for all of them, as the umask allows.
FileLock::FileLock(const std::string& lockPath) { Lock(lockPath, Wait::UntilFree, 0666); }

FileLock::~FileLock() { Release(); }

FileLock::Result FileLock::Lock(const std::string& path, Wait wait, mode_t newFileMode) {
  Release();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, newFileMode);
  if (fd < 0) return CannotOpen;
  const int operation = wait == Wait::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB;
  while (::flock(fd, operation) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);
    return TakenByOther;
  }
  m_fd = fd;
  return Held;
}

void FileLock::Release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace wince
