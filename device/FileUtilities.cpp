#include "device/FileUtilities.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <vector>

#include "sysmsg/SystemMessage.h"
#include "utility/Directory.h"
#include "utility/FileFunctions.h"
#include "utility/PathFunctions.h"
#include "utility/Process.h"
#include "utility/Socket.h"
#include "utility/StorageFolders.h"
#include "utility/StringFunctions.h"
#include "utility/SystemInfo.h"

namespace KPN {
namespace Utility {

namespace {

std::string& BaseDirectory() {
  static std::string base;
  return base;
}

std::string AfterLastSeparator(const std::string& path) {
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace

void SetBaseDirectory(const std::string& directory) { BaseDirectory() = directory; }
const std::string& GetBaseDirectory() { return BaseDirectory(); }

std::string NormalizePath(const std::string& path) {
  if (path.empty()) return std::string();
  std::string prefix;
  if (IsUncPath(path))
    prefix = "\\\\";
  else if (path[0] == '\\' || path[0] == '/')
    prefix = "\\";
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  if (segments.empty()) return "\\";
  std::string result = prefix;
  for (const std::string& s : segments) result += s + "\\";
  return result;
}

std::string MakeAbsolutePath(const std::string& path) {
  if (!IsAbsolutePath(path) && !BaseDirectory().empty()) return NormalizePath(BaseDirectory() + "\\" + path);
  return NormalizePath(path);
}

std::string ToPlatformPath(const std::string& path) {
  if (path.empty()) return std::string();
  std::string out = path;
  for (char& c : out)
    if (c == '/') c = '\\';
  if (out.size() > 1 && out.back() == '\\') out.pop_back();
  return out;
}

std::string GetDirectoryPart(const std::string& path) {
  const std::string p = ToPlatformPath(path);
  if (p == "\\") return p;
  const size_t sep = p.rfind('\\');
  if (sep == std::string::npos || sep + 1 == p.size()) return std::string();
  return sep == 0 ? std::string("\\") : p.substr(0, sep);
}

std::string GetFileTitle(const std::string& path) {
  if (path.empty()) return std::string();
  std::string name = AfterLastSeparator(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string GetExecutableFileName() { return AfterLastSeparator(GetExecutablePath()); }

std::string GetDefaultBaseDirectory() {
  return EnsureTrailingSlash(GetDirectoryName(GetDirectoryName(GetExecutablePath())));
}

uint64_t GetPathSize(const std::string& path) {
  if (IsDirectory(path)) return 0;
  const int64_t size = GetFileSizeByStream(path);
  return size > 0 ? static_cast<uint64_t>(size) : 0;
}

bool CheckFreeDiskSpace(const std::string& path, uint64_t required) {
  if (GetFreeDiskSpace(path) >= required) return true;
  SystemMessage::NotEnoughDiskSpace(static_cast<uint32_t>(required / 1024), SystemMessage::ActionContinue);
  return false;
}

bool IsUncServerReachable(const std::string& uncPath, uint32_t timeoutMs) {
  if (uncPath.compare(0, 2, "\\\\") != 0) return false;
  const size_t end = uncPath.find('\\', 2);
  const std::string host = uncPath.substr(2, end == std::string::npos ? std::string::npos : end - 2);
  Socket socket(445, timeoutMs);
  const bool connected = socket.Connect(host);
  socket.CloseSocket();
  return connected;
}

bool CreateDirectoryPath(const std::string& path, uint32_t timeoutMs) {
  if (IsUncPath(path)) return IsUncServerReachable(path, timeoutMs);
  const std::string absolute = MakeAbsolutePath(path);
  if (HasDriveLetter(absolute)) return false;
  return CreatePath(absolute);
}

bool CreatePathFrom(const std::string& path, const std::string& prefix, const std::string& base) {
  std::string full = prefix + EnsureTrailingSlash(path);
  if (path.empty() && prefix.empty()) return true;
  if (!IsAbsolutePath(full)) full = EnsureTrailingSlash(base) + full;
  if (!IsStorageAvailable(full)) return false;
  return CreatePath(MakeAbsolutePath(full));
}

namespace {

enum class CopyStep { Copy, Done, Failed };

CopyStep PrepareCopy(const std::string& source, const std::string& destination) {
  if (!PathExists(source)) return CopyStep::Failed;
  if (ToUpper(source) == ToUpper(destination)) return CopyStep::Done;
  const std::string directory = GetDirectoryPart(destination);
  if (!directory.empty() && !CreatePathFrom(directory, std::string(), std::string())) {
    SystemMessage::Error("Cannot create path '" + directory + "'!", SystemMessage::ActionContinue);
    return CopyStep::Failed;
  }
  return CopyStep::Copy;
}

}  // namespace

bool CopyFileCreatingPath(const std::string& source, const std::string& destination) {
  const CopyStep step = PrepareCopy(source, destination);
  return step == CopyStep::Copy ? CopyFile(source, destination) : step == CopyStep::Done;
}

bool CopyFileReplacing(const std::string& source, const std::string& destination) {
  const CopyStep step = PrepareCopy(source, destination);
  if (step != CopyStep::Copy) return step == CopyStep::Done;
  std::ifstream in(NativeFileName(source), std::ios::binary);
  if (!in) return false;
  errno = 0;
  const bool copied = WriteFileReplacing(NativeFileName(destination), [&in](std::ostream& out) {
    std::vector<char> buffer(65536);
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
      out.write(buffer.data(), in.gcount());
    return !in.bad() && bool(out);
  });
  // A full disk must not pass unseen: the old file stays whole, and the
  // operator learns that the copy did not happen.
  if (!copied && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT))
    SystemMessage::CannotWriteFile(destination, SystemMessage::ActionContinue);
  return copied;
}

bool MoveFile(const std::string& source, const std::string& destination) {
  if (ToUpper(MakeAbsolutePath(source)) == ToUpper(MakeAbsolutePath(destination))) return true;
  if (!CopyFileCreatingPath(source, destination)) return false;
  return DeleteFile(source);
}

bool DeleteFile(const std::string& path) {
  const std::string platform = ToPlatformPath(path);
  std::string directory = GetDirectoryPart(platform);
  if (directory.empty()) directory = ".";
  Directory dir;
  if (!dir.Open(directory)) return false;
  return dir.DeleteFile(AfterLastSeparator(platform));
}

}  // namespace Utility
}  // namespace KPN
