#include "platform/wince/FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace wince {

namespace {

// A replacement in the making is named "<file>.~" and six characters of
// mkstemp's alphabet, and its writer holds an exclusive flock on it for as
// long as the name exists. One that nobody holds was left by a writer that
// died (a kill, a power cut) and may go.
const char kMarker[] = ".~";
const size_t kMarkerLength = sizeof(kMarker) - 1;
const size_t kRandomLength = 6;

bool IsRandomPart(const char* text) {
  if (std::strlen(text) != kRandomLength) return false;
  for (const char* c = text; *c; ++c)
    if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))) return false;
  return true;
}

// The name of a replacement of `base` (any file when base is empty).
bool IsReplacementName(const char* name, const std::string& base) {
  const size_t length = std::strlen(name);
  if (length < kMarkerLength + kRandomLength + 1) return false;
  const size_t stem = length - kMarkerLength - kRandomLength;
  if (std::strncmp(name + stem, kMarker, kMarkerLength) != 0 || !IsRandomPart(name + stem + kMarkerLength))
    return false;
  return base.empty() || (stem == base.size() && base.compare(0, stem, name, stem) == 0);
}

void SplitPath(const std::string& path, std::string& folder, std::string& base) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    base = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
}

// Removes one replacement when no live writer holds it. The lock is taken
// on the file the name leads to, and the name goes only if it still leads
// to that file: a writer that renamed it meanwhile keeps its file.
void RemoveIfAbandoned(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat held, named;
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
    ::unlink(path.c_str());
  ::close(fd);
}

void RemoveAbandoned(const std::string& folder, const std::string& base) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  std::vector<std::string> found;
  while (const struct dirent* entry = ::readdir(listing))
    if (IsReplacementName(entry->d_name, base)) found.push_back(folder + "/" + entry->d_name);
  ::closedir(listing);
  for (const std::string& path : found) RemoveIfAbandoned(path);
}

std::string RandomPart() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<size_t> pick(0, sizeof(alphabet) - 2);
  std::string part;
  for (size_t i = 0; i < kRandomLength; ++i) part += alphabet[pick(random)];
  return part;
}

bool SameFile(int fd, const std::string& path) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

int LockWaitingOutSignals(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return -1;
  return 0;
}

}  // namespace

void RemoveAbandonedReplacements(const std::string& path) {
  std::string folder, base;
  SplitPath(path, folder, base);
  if (!base.empty()) RemoveAbandoned(folder, base);
}

void RemoveAbandonedReplacementsIn(const std::string& folder) { RemoveAbandoned(folder, std::string()); }

ReplacingFile::ReplacingFile(const std::string& path, mode_t newFileMode)
    : m_path(path), m_mode(newFileMode), m_fd(-1), m_unnamed(false), m_failed(false), m_error(0), m_written(0) {
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) {
      if (!S_ISDIR(old.st_mode)) m_fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      // The caller may tell why nothing could be written there.
      else
        errno = EISDIR;
      return;
    }
    m_mode = old.st_mode & 07777;
  }
  // What earlier writers of this file left when they died goes first, so
  // that power cuts during saves never pile up copies.
  RemoveAbandonedReplacements(path);
  std::string folder, base;
  SplitPath(path, folder, base);
  // A file without a name until it is whole: a writer killed before then
  // leaves nothing at all. Naming it later goes through /proc.
  if (::access("/proc/self/fd", X_OK) == 0) {
    m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_fd >= 0) {
      m_unnamed = true;
      LockWaitingOutSignals(m_fd);
      return;
    }
  }
  // A file system without unnamed files: a named one, locked at once. A
  // sweep may have taken the name before the lock; then another is made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::vector<char> name(path.begin(), path.end());
    static const char suffix[] = ".~XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof(suffix));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return;
    if (LockWaitingOutSignals(fd) == 0 && SameFile(fd, name.data())) {
      m_fd = fd;
      m_temporary = name.data();
      return;
    }
    ::close(fd);
  }
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
  // The name goes before the lock: a sweep never sees an unlocked copy of
  // a live writer.
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool ReplacingFile::Write(const void* data, std::size_t size) {
  if (m_fd < 0 || m_failed) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(m_fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk or a file-size limit (EFBIG, with SIGXFSZ ignored).
      m_error = n == 0 ? ENOSPC : errno;
      m_failed = true;
      errno = m_error;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    m_written += static_cast<uint64_t>(n);
  }
  return true;
}

bool ReplacingFile::SetTimes(const struct timespec times[2]) { return m_fd >= 0 && ::futimens(m_fd, times) == 0; }

bool ReplacingFile::Commit() { return Finish(false); }

bool ReplacingFile::CommitUnlessPresent() { return Finish(true); }

bool ReplacingFile::GiveName(bool keepPresent) {
  const std::string handle = "/proc/self/fd/" + std::to_string(m_fd);
  if (keepPresent) {
    // A link gives the name only if nothing has it.
    if (::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, m_path.c_str(), AT_SYMLINK_FOLLOW) == 0 || errno == EEXIST)
      return true;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = m_path + kMarker + RandomPart();
    if (::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      m_temporary = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReplacingFile::Finish(bool keepPresent) {
  if (m_fd < 0) return false;
  if (m_temporary.empty() && !m_unnamed) {
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return closed && !m_failed;
  }
  // The new file must be on storage before its name replaces the old one.
  const bool ok = !m_failed && ::fchmod(m_fd, m_mode) == 0 && ::fsync(m_fd) == 0;
  int error = ok ? 0 : (m_failed ? m_error : (errno != 0 ? errno : EIO));
  if (error == 0 && m_unnamed) {
    if (!GiveName(keepPresent))
      error = errno != 0 ? errno : EIO;
    else if (m_temporary.empty()) {
      // Linked under the file's own name, or someone else's file has it.
      Discard();
      return true;
    }
  } else if (error == 0 && keepPresent) {
    // A file system without links (FAT) takes the rename.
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
  // Closing ends the lock; the name is the file's own by now.
  ::close(m_fd);
  m_fd = -1;
  return true;
}
bool ReplaceFileContents(const std::string& path, const std::string& text, mode_t newFileMode) {
  ReplacingFile file(path, newFileMode);
  return file.IsOpen() && file.Write(text.data(), text.size()) && file.Commit();
}

}  // namespace wince
