/*
 * Handles paths, answers small file queries and writes whole files, all on UTF-8 paths. Names go
 * to the Win32-style calls as UTF-16, while the standard streams open the native name from
 * ToNativePath. The helpers that split or extend a path work on its text alone and accept both
 * kinds of slash. WriteFileReplacing hands a stream to its caller's function and commits only
 * after that succeeds, so a failed write leaves the old file in place.
 */
#include "utility/FileFunctions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/wince/FileApi.h"
#include "platform/wince/FileReplace.h"
#include "platform/wince/LastError.h"
#include "platform/wince/PathMap.h"
#include "utility/Charset.h"
#include "utility/HandleFactories.h"
#include "utility/Log.h"
#include "utility/ReplacingFileStream.h"

namespace KPN {
namespace Utility {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// An empty path stays empty; adding a slash would turn it into the root.
std::string EnsureTrailingSlash(const std::string& path) {
  if (path.empty() || IsSeparator(path.back())) return path;
  return path + "/";
}

std::string GetDirectoryName(const std::string& path) {
  if (path.empty()) return path;
  // Trailing separators are skipped first: "a/b/" gives "a", and "///" gives an empty string. A
  // name without a separator, such as "b", comes back unchanged.
  const size_t last = path.find_last_not_of("/\\");
  if (last == std::string::npos) return std::string();
  const size_t separator = path.find_last_of("/\\", last);
  if (separator == std::string::npos) return path;
  return path.substr(0, separator);
}

std::string GetFileName(const std::string& path) {
  // "a/b.txt" gives "b.txt"; a path that ends in a separator gives an empty string.
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool IsRelativePath(const std::string& path) { return path.empty() || !IsSeparator(path[0]); }

bool PathExists(const std::string& path) {
  return GetFileAttributesW(ToUtf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CopyFile(const std::string& source, const std::string& destination) {
  // FALSE lets an existing destination be overwritten.
  return CopyFileW(ToUtf16(source).c_str(), ToUtf16(destination).c_str(), FALSE) == TRUE;
}

std::string NativeFileName(const std::string& path) { return wince::ToNativePath(path); }

void CreateEmptyFile(const std::string& path) {
  // trunc empties a file that already exists.
  std::ofstream out(NativeFileName(path), std::ios::out | std::ios::trunc);
}

std::u16string GetTempDirectoryWide() {
  WCHAR buffer[262] = {0};
  const DWORD length = GetTempPathW(260, buffer);
  // A result that does not fit the 260 characters given to the call is the
  // size it would need: the buffer holds nothing usable then.
  if (length >= 260) throw std::runtime_error("TmpDirPath: length too large");
  return std::u16string(buffer, length);
}

std::string GetTempDirectory() { return ToUtf8(GetTempDirectoryWide()); }

ClockTime GetFileModificationTime(const std::string& path) {
  ClockTime result;
  // The cleared value is what the caller gets when the file cannot be opened or its time cannot be
  // converted.
  ClearClockTime(result);
  const FileHandle file = Utils::System::CreateFileHandle(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!file.IsValid()) return result;
  FILETIME written, local;
  SYSTEMTIME st;
  if (!GetFileTime(file.Get(), nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local) ||
      !FileTimeToSystemTime(&local, &st))
    return result;
  return MakeClockTime(st.wSecond, st.wMinute, st.wHour, st.wDay, st.wMonth, st.wYear);
}

int64_t GetFileSizeByStream(const std::string& path) {
  std::ifstream in(NativeFileName(path), std::ios::in | std::ios::binary);
  if (!in) return 0;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // 0 stands for an empty file as well as for one that cannot be opened or measured.
  return in && size > 0 ? static_cast<int64_t>(size) : 0;
}

bool ListDirectory(const std::string& folder, std::vector<std::string>& names) {
  if (folder.size() > 256) return false;
  std::string pattern = folder;
  if (pattern.empty() || pattern.back() != '\\') pattern += "\\";
  pattern += "*";
  WIN32_FIND_DATAW data;
  const FileHandle search = Utils::System::FindFirstFileHandle(pattern, &data);
  if (!search.IsValid()) return GetLastError() == ERROR_NO_MORE_FILES;
  // Names are appended without clearing the vector first, and "." and ".." are not filtered out.
  do names.push_back(ToUtf8(data.cFileName));
  while (FindNextFileW(search.Get(), &data));
  return true;
}

std::u16string WidenFileName(const std::string& path) { return ToUtf16(path); }

namespace {
// A write the disk refused (full, over a quota or the file-size limit) is
// logged with its reason; the old file stays as it was.
bool ReportWriteError(const std::string& path, const ReplacingFileStream& out) {
  const int error = out.WriteError();
  if (error != 0) {
    KPN_LOG(kq::Logger::Log::Error, "System") << "Cannot write file '" << path << "': " << std::strerror(error) << "\n";
    // Set after the logging, which may change errno itself.
    errno = error;
  }
  return false;
}
}  // namespace

bool WriteFileReplacing(const std::string& path, const std::function<bool(std::ostream&)>& write) {
  ReplacingFileStream out(path);
  if (!out.IsOpen()) return false;
  try {
    // Either sign counts: a false result, or a stream that failed although write returned true.
    // Both leave before Commit.
    if (!write(out) || out.fail()) return ReportWriteError(path, out);
  } catch (const std::exception&) {
    return ReportWriteError(path, out);
  }
  if (out.Commit()) return true;
  // Saved at once, because the calls that follow may change errno; it is put back when the stream
  // recorded no write error of its own.
  const int error = errno;
  ReportWriteError(path, out);
  if (out.WriteError() == 0) errno = error;
  return false;
}

}  // namespace Utility
}  // namespace KPN

namespace Utils {
namespace System {
bool DeleteFile(const std::string& path) { return DeleteFileW(KPN::Utility::ToUtf16(path).c_str()) == TRUE; }
}  // namespace System
}  // namespace Utils
