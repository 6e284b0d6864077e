// The host's own file system under plain paths (no device-path mapping):
// what a path is, its size and time, folders made with their permissions,
// and the names in a folder. The runtime asks these here instead of
// calling the operating system itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wince {

struct HostFileStatus {
  bool exists = false;
  // Not there at all (as against there but not to be looked at).
  bool missing = false;
  bool directory = false;
  bool regular = false;
  std::int64_t size = 0;
  // Seconds since 1970; 0 when the path does not exist.
  std::int64_t modified = 0;
  // The device and file (inode) the path names.
  std::uint64_t device = 0, file = 0;
};

// What the path is now (links followed).
HostFileStatus StatHostPath(const std::string& path);
inline bool IsHostDirectory(const std::string& path) { return StatHostPath(path).directory; }
inline bool IsHostRegularFile(const std::string& path) { return StatHostPath(path).regular; }

// Makes one folder with the permission bits (before the umask). True when it
// was made or the path exists already; otherwise false, with the reason in
// HostErrorText.
bool MakeHostFolder(const std::string& path, unsigned mode);
// Sets the permission bits of the path; false when that fails.
bool SetHostPermissions(const std::string& path, unsigned mode);
// The names in the folder that are not folders themselves (unsorted);
// empty when the folder cannot be read.
std::vector<std::string> ListHostFileNames(const std::string& folder);
// What an open descriptor is: the device and the file (inode) behind it,
// which tell a descriptor closed and handed out again apart from the one
// seen before. False when the descriptor is not open.
bool DescriptorIdentity(int descriptor, std::uint64_t& device, std::uint64_t& file);
// The reason the last of the calls above failed.
std::string HostErrorText();

}  // namespace wince
