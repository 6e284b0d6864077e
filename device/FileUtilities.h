// Path building, normalising and checking, and file copy, move and delete
// for the runtime's file features (alarm export, recipes, user data, trend
// archives, file selection). Both separators are accepted; results use the
// panel's backslash form. Relative paths are taken from the runtime's base
// directory once one is set.
#pragma once

#include <cstdint>
#include <string>

namespace KPN {
namespace Utility {

std::string NormalizePath(const std::string& path);
std::string MakeAbsolutePath(const std::string& path);
std::string ToPlatformPath(const std::string& path);
std::string GetDirectoryPart(const std::string& path);
std::string GetFileTitle(const std::string& path);
std::string GetExecutableFileName();
std::string GetDefaultBaseDirectory();
uint64_t GetPathSize(const std::string& path);
// Raises "Not enough Diskspace available (<kB> kB)" when short.
bool CheckFreeDiskSpace(const std::string& path, uint64_t required);
bool IsUncServerReachable(const std::string& uncPath, uint32_t timeoutMs);
bool CreateDirectoryPath(const std::string& path, uint32_t timeoutMs);
bool CreatePathFrom(const std::string& path, const std::string& prefix, const std::string& base);
bool CopyFileCreatingPath(const std::string& source, const std::string& destination);
// The same, but an older destination is replaced only by a complete copy (a
// private temporary file renamed over it), so a kill leaves it old or new.
bool CopyFileReplacing(const std::string& source, const std::string& destination);
bool MoveFile(const std::string& source, const std::string& destination);
bool DeleteFile(const std::string& path);

// The directory relative paths are taken from (the running project's base
// directory); empty until the runtime sets it, and then relative paths stay
// relative.
void SetBaseDirectory(const std::string& directory);
const std::string& GetBaseDirectory();

}  // namespace Utility
}  // namespace KPN
