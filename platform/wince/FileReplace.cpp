#include "platform/wince/FileReplace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace wince {

ReplacingFile::ReplacingFile(const std::string& path, mode_t newFileMode)
    : m_path(path), m_mode(newFileMode), m_fd(-1), m_failed(false), m_written(0) {
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) {
      if (!S_ISDIR(old.st_mode)) m_fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      // The caller may tell why nothing could be written there.
      else errno = EISDIR;
      return;
    }
    m_mode = old.st_mode & 07777;
  }
  std::vector<char> name(path.begin(), path.end());
  static const char suffix[] = ".XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof(suffix));
  m_fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (m_fd >= 0) m_temporary = name.data();
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
}

bool ReplacingFile::Write(const void* data, std::size_t size) {
  if (m_fd < 0 || m_failed) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(m_fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) {
      m_failed = true;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    m_written += static_cast<uint64_t>(n);
  }
  return true;
}

bool ReplacingFile::SetTimes(const struct timespec times[2]) {
  return m_fd >= 0 && ::futimens(m_fd, times) == 0;
}

bool ReplacingFile::Commit() { return Finish(false); }

bool ReplacingFile::CommitUnlessPresent() { return Finish(true); }

bool ReplacingFile::Finish(bool keepPresent) {
  if (m_fd < 0) return false;
  if (m_temporary.empty()) {
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return closed && !m_failed;
  }
  // The new file must be on storage before its name replaces the old one.
  const bool ok = !m_failed && ::fchmod(m_fd, m_mode) == 0 && ::fsync(m_fd) == 0;
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  const bool closed = ::close(m_fd) == 0;
  if (ok && !closed) error = errno != 0 ? errno : EIO;
  m_fd = -1;
  if (error == 0 && keepPresent) {
    // A link gives the name only if nothing has it; a file system without
    // links (FAT) takes the rename.
    if (::link(m_temporary.c_str(), m_path.c_str()) == 0 || errno == EEXIST) {
      Discard();
      return true;
    }
  }
  if (error == 0 && ::rename(m_temporary.c_str(), m_path.c_str()) != 0) error = errno;
  if (error != 0) {
    Discard();
    // The caller may tell why it failed.
    errno = error;
    return false;
  }
  m_temporary.clear();
  return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& text, mode_t newFileMode) {
  ReplacingFile file(path, newFileMode);
  return file.IsOpen() && file.Write(text.data(), text.size()) && file.Commit();
}

FileLock::FileLock(const std::string& lockPath) : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
  if (m_fd < 0) return;
  while (::flock(m_fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(m_fd);
      m_fd = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (m_fd >= 0) ::close(m_fd);
}

}  // namespace wince
