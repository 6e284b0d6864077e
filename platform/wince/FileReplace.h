// Crash-safe file writes for the device state: a file is written whole under
// a name of its own and renamed over the old one, and a lock file serialises
// the read-change-write cycles of several processes on one device directory.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace wince {

// Writes text to a fresh temporary file beside path (a unique name, so two
// writers never share one), flushes it to storage and renames it over path.
// A crash or a failure at any moment leaves the old file or the new one,
// whole; on failure the temporary file is removed and false is returned.
// The file keeps the permissions it had; a new file gets newFileMode.
bool ReplaceFileContents(const std::string& path, const std::string& text, mode_t newFileMode = 0644);

// The same for a writer that streams: the bytes go to the temporary file as
// they come, and Commit puts it on storage and renames it over path. Until
// then the old file stays as it was; a replacement destroyed without Commit
// removes its temporary file. A path that names something other than a
// regular file (a device, a pipe) is written in place: it has nothing to
// tear and must not be replaced by a file.
// Where the file system allows, the temporary file has no name until it is
// whole, so a writer killed while writing leaves nothing. Otherwise (and for
// the moment between naming and renaming) it is "<path>.~" and six random
// characters, locked by its writer; each new replacement of path first
// removes such files that no live writer holds.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& path, mode_t newFileMode = 0644);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False when the temporary file could not be made.
  bool IsOpen() const { return m_fd >= 0; }
  // False on a short write (a full disk); later writes and Commit fail then.
  bool Write(const void* data, std::size_t size);
  uint64_t Written() const { return m_written; }
  // The errno of the first failed write (ENOSPC, EFBIG, ...), 0 when none.
  int WriteError() const { return m_error; }
  // Gives the new file these access and modification times (futimens);
  // a file system without them leaves the write as it is.
  bool SetTimes(const struct timespec times[2]);
  // True when every byte was written and the new file took the old one's
  // place.
  bool Commit();
  // The same for a file that must not replace one made meanwhile by someone
  // else: the name is given only if nothing has it yet, and true is
  // returned either way, the file that has the name being whole.
  bool CommitUnlessPresent();

 private:
  bool Finish(bool keepPresent);
  bool GiveName(bool keepPresent);
  void Discard();

  std::string m_path;
  std::string m_temporary;  // empty when writing in place or without a name
  mode_t m_mode;
  int m_fd;
  bool m_unnamed;  // an O_TMPFILE file, named only when committed
  bool m_failed;
  int m_error;  // what made the first failed write fail
  uint64_t m_written;
};

// Removes the temporary files that writers of path killed before their
// commit left beside it, leaving those a live writer holds. Every new
// replacement of path does this; a program calls it at its start for files
// it may not write again soon.
void RemoveAbandonedReplacements(const std::string& path);
// The same for the replacements of every file in a folder.
void RemoveAbandonedReplacementsIn(const std::string& folder);

}  // namespace wince
