// Path predicates and builders on UTF-8 paths, directory creation with all
// parents (which never creates the root folder of an absent storage card or
// USB stick), a C-library file opener for UTF-8 names, and the size of a
// directory tree. Nothing here throws to its caller.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace KPN {
namespace Utility {

// "\": the separator every join of this family uses.
extern const std::string PathSeparator;

bool IsUncPath(const std::string& path);
bool StartsWithSeparator(const std::string& path);
bool HasDriveLetter(const std::string& path);
bool IsAbsolutePath(const std::string& path);
bool IsDirectory(const std::string& path);
bool CreateDirectory(const std::string& path);
// The text before the last "/" or "\"; empty when there is none.
std::string GetParentDirectory(const std::string& path);
// Joins with exactly one separator; an empty side gives the other unchanged.
std::string CombinePath(const std::string& a, const std::string& b);
// "\usbstorage" or "\storagecard", case ignored.
bool IsStorageRootPath(const std::string& path);
// Creates the directory and every missing parent; true when it exists
// afterwards. Parents are split at "\" and at "/".
bool CreatePath(const std::string& path);
// Total size of the files matching the pattern in the tree. Links to
// directories are not followed.
uint64_t GetDirectorySize(const std::string& path, const std::string& pattern, bool flag);
// Null when the open fails.
FILE* OpenCFile(const std::string& path, const std::string& mode);

}  // namespace Utility
}  // namespace KPN
