/*
 * Answers questions about host paths and descriptors straight from the operating system, keeping
 * nothing between calls. Failed calls leave their reason in errno, where HostErrorText reads it,
 * so ask for the text before another call changes errno.
 */
#include "platform/wince/HostFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace wince {

HostFileStatus StatHostPath(const std::string& path) {
  HostFileStatus status;
  struct stat info;
  if (path.empty() || ::stat(path.c_str(), &info) != 0) {
    // An empty path never reaches stat, so errno is not consulted for it. Other errors, such as a
    // folder that may not be searched, leave both exists and missing false.
    status.missing = path.empty() || errno == ENOENT;
    return status;
  }
  status.exists = true;
  status.directory = S_ISDIR(info.st_mode);
  status.regular = S_ISREG(info.st_mode);
  status.size = static_cast<std::int64_t>(info.st_size);
  status.modified = static_cast<std::int64_t>(info.st_mtime);
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.file = static_cast<std::uint64_t>(info.st_ino);
  return status;
}

bool MakeHostFolder(const std::string& path, unsigned mode) {
  // EEXIST also comes when a plain file has the name, so true does not prove that a folder is
  // there.
  return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST;
}

bool SetHostPermissions(const std::string& path, unsigned mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::vector<std::string> ListHostFileNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (entry->d_type != DT_DIR) names.push_back(entry->d_name);
    ::closedir(dir);
  }
  return names;
}

bool DescriptorIdentity(int descriptor, std::uint64_t& device, std::uint64_t& file) {
  struct stat info;
  if (descriptor < 0 || ::fstat(descriptor, &info) != 0) return false;
  device = static_cast<std::uint64_t>(info.st_dev);
  file = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

std::string HostErrorText() { return std::strerror(errno); }

}  // namespace wince
