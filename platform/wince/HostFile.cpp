/*
 * Owns one descriptor, opened by the constructor and closed by Close or the destructor. ReadAt and
 * WriteAt loop until the whole span is done and do not move the descriptor's offset, so they leave
 * the place where ReadOn goes on untouched. A failed open leaves m_fd at -1, which Ok reports.
 */
#include "platform/wince/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace wince {

namespace {

constexpr mode_t kPrivate = 0600;

}  // namespace

HostFile::HostFile(const std::string& path, Mode mode) {
  switch (mode) {
    case Read: m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); break;
    case Write: m_fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC); break;
    case CreatePrivate:
      m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivate);
      // An existing file keeps its mode when it is opened: it becomes
      // private too.
      if (m_fd >= 0) ::fchmod(m_fd, kPrivate);
      break;
  }
}

HostFile::~HostFile() {
  if (m_fd >= 0) ::close(m_fd);
}

bool HostFile::ReadAt(std::uint8_t* data, std::size_t size, std::uint64_t position) {
  while (size > 0) {
    const ssize_t got = ::pread(m_fd, data, size, off_t(position));
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file before the span was filled; the front of data may have been
    // overwritten by then.
    if (got <= 0) return false;
    // A read of 100 bytes at 40 that yields 60 goes on with 40 bytes at 100.
    data += got;
    size -= std::size_t(got);
    position += std::uint64_t(got);
  }
  return true;
}

bool HostFile::WriteAt(const std::uint8_t* data, std::size_t size, std::uint64_t position) {
  while (size > 0) {
    const ssize_t written = ::pwrite(m_fd, data, size, off_t(position));
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, or the loop could spin without progress.
    if (written <= 0) return false;
    data += written;
    size -= std::size_t(written);
    position += std::uint64_t(written);
  }
  return true;
}

long HostFile::ReadOn(std::uint8_t* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(m_fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : long(got);
  }
}

bool HostFile::Size(std::uint64_t& size) const {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return false;
  size = std::uint64_t(st.st_size);
  return true;
}

bool HostFile::Identity(std::uint64_t& device, std::uint64_t& file) const {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return false;
  device = std::uint64_t(st.st_dev);
  file = std::uint64_t(st.st_ino);
  return true;
}

bool HostFile::Sync() { return m_fd >= 0 && ::fsync(m_fd) == 0; }

bool HostFile::Close() {
  // The member is cleared first, so the destructor or a second Close cannot close a number that
  // has since been given to another file.
  const int fd = m_fd;
  m_fd = -1;
  return fd < 0 || ::close(fd) == 0;
}

}  // namespace wince
