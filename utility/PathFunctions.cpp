#include "utility/PathFunctions.h"

#include <cctype>

#include "platform/wince/FileApi.h"
#include "utility/Charset.h"
#include "utility/Directory.h"
#include "utility/FileFunctions.h"
#include "utility/StringFunctions.h"

namespace KPN {
namespace Utility {

const std::string PathSeparator = "\\";

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
}  // namespace

bool IsUncPath(const std::string& path) {
  return path.size() >= 3 && path[0] == '\\' && path[1] == '\\' && std::isalnum(static_cast<unsigned char>(path[2]));
}

bool StartsWithSeparator(const std::string& path) { return !path.empty() && IsSeparator(path[0]); }

bool HasDriveLetter(const std::string& path) { return path.size() >= 2 && IsAlpha(path[0]) && path[1] == ':'; }

bool IsAbsolutePath(const std::string& path) { return HasDriveLetter(path) || StartsWithSeparator(path); }

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(ToUtf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectory(const std::string& path) { return CreateDirectoryW(ToUtf16(path).c_str(), nullptr) == TRUE; }

std::string GetParentDirectory(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string CombinePath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const std::string left = IsSeparator(a.back()) ? a.substr(0, a.size() - 1) : a;
  const std::string right = IsSeparator(b[0]) ? b.substr(1) : b;
  return left + PathSeparator + right;
}

bool IsStorageRootPath(const std::string& path) {
  if (path.size() != 11 && path.size() != 12) return false;
  const std::string lower = ToLower(path);
  return lower == PathSeparator + "usbstorage" || lower == PathSeparator + "storagecard";
}

bool CreatePath(const std::string& path) {
  if (path.empty() || IsDirectory(path)) return true;
  std::string copy = path;
  if (IsSeparator(copy.back())) copy.pop_back();
  // The root folder of a card or stick is never created: when it is not a
  // directory the medium is absent.
  if (IsStorageRootPath(copy)) return false;
  const size_t separator = copy.find_last_of("\\/");
  if (separator != std::string::npos && !CreatePath(copy.substr(0, separator))) return false;
  return CreateDirectory(copy);
}

uint64_t GetDirectorySize(const std::string& path, const std::string& pattern, bool flag) {
  if (path.empty()) return 0;
  std::string folder = path;
  for (char& c : folder)
    if (c == '/') c = '\\';
  if (path.back() != '/') folder += '/';
  Directory directory;
  if (!directory.OpenAndList(folder, std::vector<std::string>{pattern}, true)) return 0;
  uint64_t total = 0;
  for (const DirectoryEntry& entry : directory.GetEntries())
    total += entry.isDirectory ? GetDirectorySize(folder + entry.name, pattern, flag) : entry.size;
  return total;
}

FILE* OpenCFile(const std::string& path, const std::string& mode) {
  return std::fopen(NativeFileName(path).c_str(), mode.c_str());
}

}  // namespace Utility
}  // namespace KPN
