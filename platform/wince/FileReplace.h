// Crash-safe file writes for the device state: a file is written whole under
// a name of its own and renamed over the old one, and a lock file serialises
// the read-change-write cycles of several processes on one device directory.
#pragma once

#include <sys/types.h>

#include <string>

namespace wince {

// Writes text to a fresh temporary file beside path (a unique name, so two
// writers never share one), flushes it to storage and renames it over path.
// A crash or a failure at any moment leaves the old file or the new one,
// whole; on failure the temporary file is removed and false is returned.
// The file keeps the permissions it had; a new file gets newFileMode.
bool ReplaceFileContents(const std::string& path, const std::string& text, mode_t newFileMode = 0644);

// Holds an exclusive lock on a lock file from construction to destruction.
// Without a lock file (it cannot be made) the holder goes on unlocked.
class FileLock {
 public:
  explicit FileLock(const std::string& lockPath);
  ~FileLock();
  bool Held() const { return m_fd >= 0; }

  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int m_fd;
};

}  // namespace wince
