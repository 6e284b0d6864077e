/*
 * Works out where the device folder lies from the environment and creates it on demand.
 * DeviceDirName only computes the name, DeviceDir adds the creation through MakeDirectories, and
 * DevicePath builds on DeviceDir, so asking for a path can create folders and can throw.
 */
#include "platform/wince/DeviceDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace wince {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// A lone "/" is kept, since stripping it would leave an empty path.
std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (IsDirectory(path)) return true;
  // Walk the components from the root and create each missing one; another
  // process creating the same folder at the same moment is not an error.
  std::string::size_type pos = 0;
  // For "/a/b" the search starts at index 1, past the root slash, so mkdir is tried on "/a" and
  // then, when no slash is left, on the whole path.
  while (true) {
    pos = path.find('/', pos + 1);
    std::string part = path.substr(0, pos);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  if (IsDirectory(path)) return true;
  // Something other than a folder stands in the way.
  errno = ENOTDIR;
  return false;
}

std::string DeviceDirName() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  std::string dir = EnvOrEmpty("KAVENO_DEVICE_DIR");
  if (dir.empty()) {
    std::string data = EnvOrEmpty("XDG_DATA_HOME");
    if (data.empty()) {
      std::string home = EnvOrEmpty("HOME");
      if (home.empty()) home = "/tmp";
      data = home + "/.local/share";
    }
    dir = data + "/kaveno/device";
  }
  return StripTrailingSlashes(dir);
}

std::string DeviceDir() {
  const std::string dir = DeviceDirName();
  if (!MakeDirectories(dir))
    throw std::runtime_error("Cannot create the device directory '" + dir + "': " + std::strerror(errno));
  return dir;
}

std::string DevicePath(const std::string& relative) {
  // Leading slashes are dropped so that exactly one joins the two parts.
  std::string::size_type start = relative.find_first_not_of('/');
  return DeviceDir() + "/" + (start == std::string::npos ? std::string() : relative.substr(start));
}

}  // namespace wince
