// Free functions on file paths and files: splitting paths, testing,
// deleting, copying and creating files, the unsorted listing of a folder,
// the temporary folder, a file's last-write time and size. Paths are UTF-8;
// "/" and "\" both separate.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "utility/ClockTime.h"

namespace KPN {
namespace Utility {

std::string EnsureTrailingSlash(const std::string& path);
// Trailing separators are ignored: the directory of "dir/sub/" is "dir".
std::string GetDirectoryName(const std::string& path);
std::string GetFileName(const std::string& path);
bool IsRelativePath(const std::string& path);
bool PathExists(const std::string& path);
bool CopyFile(const std::string& source, const std::string& destination);
void CreateEmptyFile(const std::string& path);
// The temporary folder with its trailing separator. Throws
// std::runtime_error ("TmpDirPath: length too large") when it does not fit
// the 260-character buffer of the system call.
std::u16string GetTempDirectoryWide();
std::string GetTempDirectory();
// Local time of the file's last write; all fields 0 on any failure.
ClockTime GetFileModificationTime(const std::string& path);
// 0 when the file cannot be opened.
int64_t GetFileSizeByStream(const std::string& path);
// Appends the names of every entry of the folder in the system's order.
bool ListDirectory(const std::string& folder, std::vector<std::string>& names);
std::u16string WidenFileName(const std::string& path);
// The Linux name under which a standard stream opens the file.
std::string NativeFileName(const std::string& path);

// Writes a file through a temporary file of its own beside it that is put on
// storage and then renamed over the old one, so that neither a reader nor a
// crash meets half a file. When the writer answers false or throws, or the
// rename fails, the old file stays and the temporary one goes. path is a
// native path.
bool WriteFileReplacing(const std::string& path, const std::function<bool(std::ostream&)>& write);

}  // namespace Utility
}  // namespace KPN

namespace Utils {
namespace System {
bool DeleteFile(const std::string& path);
}  // namespace System
}  // namespace Utils
