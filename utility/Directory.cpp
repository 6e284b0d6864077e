/*
 * Lists a folder through wildcard searches, one per pattern, into a single sorted list without
 * repeated names. Opening starts from a reset object, records the path, checks that it is a
 * directory and finds out whether it can be searched; only then is the object marked opened, which
 * deleting requires. Listing goes through List, whose entries pile up across patterns until a
 * reset or a failure empties them.
 */
#include "utility/Directory.h"

#include <algorithm>

#include "platform/wince/FileApi.h"
#include "platform/wince/LastError.h"
#include "utility/Charset.h"
#include "utility/FileFunctions.h"
#include "utility/HandleFactories.h"
#include "utility/PathFunctions.h"
#include "utility/StringFunctions.h"

namespace KPN {
namespace Utility {

namespace {

// Byte-wise comparison of the lower-cased names; a prefix comes first.
int CompareNames(const std::string& a, const std::string& b) { return ToLower(a).compare(ToLower(b)); }

// Both bits are needed: a reparse point that is not a directory stays in the listing.
bool IsDirectoryLink(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

Directory::Directory()
    : m_isDirectory(false), m_opened(false), m_enumerable(false), m_listed(false), m_path(), m_entries() {}

void Directory::Reset() { *this = Directory(); }

bool Directory::Open(const std::string& path) {
  Reset();
  m_path = path;
  m_isDirectory = IsDirectory(path);
  if (!m_isDirectory) return false;
  m_enumerable = CanEnumerate(path);
  if (!m_enumerable) return false;
  m_opened = true;
  return true;
}

bool Directory::OpenAndList(const std::string& path, const std::vector<std::string>& patterns,
                            bool includeDirectories) {
  // Without patterns no entries are collected, yet the object counts as listed.
  if (patterns.empty()) {
    if (!Open(path)) return false;
    m_listed = true;
    return true;
  }
  Reset();
  m_path = path;
  m_isDirectory = IsDirectory(path);
  if (!m_isDirectory) return false;
  // The first pattern's search tells whether the folder can be listed:
  // the folder is read once, not once to check and once to list.
  bool readable = true;
  if (!List(patterns[0], includeDirectories, &readable) || !readable) return false;
  m_enumerable = true;
  // The first pattern was listed above. If a later one fails, List has emptied the entries and
  // m_opened stays false.
  for (std::size_t i = 1; i < patterns.size(); ++i)
    if (!AddEntries(patterns[i], includeDirectories)) return false;
  m_opened = true;
  m_listed = true;
  return true;
}

bool Directory::CanEnumerate(const std::string& path) const {
  WIN32_FIND_DATAW data;
  const FileHandle search = Utils::System::FindFirstFileHandle(path + PathSeparator + "*", &data);
  // ERROR_NO_MORE_FILES means the folder was read but held nothing, which still counts as
  // enumerable.
  return search.IsValid() || GetLastError() == ERROR_NO_MORE_FILES;
}

bool Directory::AddEntries(const std::string& pattern, bool includeDirectories) {
  return List(pattern, includeDirectories, nullptr);
}

bool Directory::List(const std::string& pattern, bool includeDirectories, bool* readable) {
  try {
    WIN32_FIND_DATAW data;
    const FileHandle search = Utils::System::FindFirstFileHandle(m_path + PathSeparator + pattern, &data);
    if (!search.IsValid()) {
      // No match, or a folder that cannot be read (as CanEnumerate tells).
      if (readable) *readable = GetLastError() != ERROR_PATH_NOT_FOUND;
      return true;
    }
    do {
      const bool isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // In a do-while loop, continue goes to the condition, so FindNextFileW still moves on to the
      // next entry.
      if (IsDirectoryLink(data.dwFileAttributes)) continue;
      if (!includeDirectories && isDirectory) continue;
      const std::string name = ToUtf8(data.cFileName);
      // Overlapping patterns can match one file twice, as "*.log" and "a*" do for "a.log"; it is
      // added once. The comparison is exact, so "A.log" and "a.log" would both stay.
      if (name == "." || name == ".." || Contains(name)) continue;
      DirectoryEntry entry;
      entry.isDirectory = isDirectory;
      // High part 1 and low part 5 give 4294967301 bytes; the cast comes first because a 32-bit
      // value cannot be shifted by 32.
      entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      entry.name = name;
      entry.lastWriteTime = data.ftLastWriteTime;
      m_entries.push_back(entry);
    } while (FindNextFileW(search.Get(), &data));
    Sort(true, true);
    return true;
  } catch (...) {
    // This drops the entries of earlier patterns too, so no partial list remains.
    m_entries.clear();
    return false;
  }
}

bool Directory::GetFileNames(std::vector<std::string>& names) const {
  try {
    names.clear();
    names.reserve(m_entries.size());
    for (const DirectoryEntry& entry : m_entries) names.push_back(entry.name);
    return true;
  } catch (...) {
    return false;
  }
}

bool Directory::DeleteFile(const std::string& name) {
  if (!m_opened) return false;
  const bool deleted = Utils::System::DeleteFile(m_path + PathSeparator + name);
  if (deleted && m_listed) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const DirectoryEntry& e) { return e.name == name; });
    if (it != m_entries.end()) m_entries.erase(it);
  }
  return deleted;
}

void Directory::Sort(bool ascending, bool byName) {
  // Equal entries yield false in both directions, as std::sort requires; a comparison with <=
  // would break that.
  std::sort(m_entries.begin(), m_entries.end(), [&](const DirectoryEntry& a, const DirectoryEntry& b) {
    int order = 0;
    if (!byName) order = CompareFileTime(&a.lastWriteTime, &b.lastWriteTime);
    if (order == 0) order = CompareNames(a.name, b.name);
    return ascending ? order < 0 : order > 0;
  });
}

bool Directory::Contains(const std::string& name) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const DirectoryEntry& e) { return e.name == name; });
}

}  // namespace Utility
}  // namespace KPN
