// Lists a directory by wildcard patterns into a sorted entry list: used to
// find the project file, list storage folders and clean up log and history
// directories. Links to directories are left out of every listing, so no
// walker built on it follows them. Used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wince/Time.h"

namespace KPN {
namespace Utility {

struct DirectoryEntry {
  bool isDirectory;
  uint64_t size;
  std::string name;  // UTF-8, no directory part
  FILETIME lastWriteTime;
};

class Directory {
 public:
  Directory();
  void Reset();

  // Checks that the path is a directory that can be enumerated; lists nothing.
  bool Open(const std::string& path);
  // Open, then AddEntries for each pattern in order.
  bool OpenAndList(const std::string& path, const std::vector<std::string>& patterns, bool includeDirectories);
  // Appends the matches of one wildcard pattern ("." and ".." and names
  // already listed are skipped) and sorts the list by name, case ignored. A
  // pattern that matches nothing adds nothing and succeeds.
  bool AddEntries(const std::string& pattern, bool includeDirectories);
  bool CanEnumerate(const std::string& path) const;
  bool GetFileNames(std::vector<std::string>& names) const;
  // Deletes a file of the opened directory and drops its entry from a listing.
  bool DeleteFile(const std::string& name);
  // By name (case ignored) or by last-write time (equal times by name).
  void Sort(bool ascending, bool byName);
  bool Contains(const std::string& name) const;

  const std::vector<DirectoryEntry>& GetEntries() const { return m_entries; }
  const std::string& GetPath() const { return m_path; }
  bool IsOpened() const { return m_opened; }
  bool IsListed() const { return m_listed; }

 private:
  // AddEntries; `readable`, when given, is set false for a folder that
  // cannot be listed.
  bool List(const std::string& pattern, bool includeDirectories, bool* readable);
  bool m_isDirectory;
  bool m_opened;
  bool m_enumerable;
  bool m_listed;
  std::string m_path;
  std::vector<DirectoryEntry> m_entries;
};

}  // namespace Utility
}  // namespace KPN
