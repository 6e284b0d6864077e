/*
 * Wraps one Win32-style file handle and joins its split 32-bit positions and sizes into 64-bit
 * values. Open must succeed before the other calls are useful; seeking, telling and the
 * end-of-file test pass through SetPointer and so share its error check.
 */
#include "utility/File.h"

#include "platform/wince/FileApi.h"
#include "platform/wince/LastError.h"
#include "utility/HandleFactories.h"

namespace KPN {
namespace Utility {

File::File() : m_path(), m_handle() {}

bool File::Open(const std::string& path, unsigned flags) {
  DWORD access = 0;
  if (flags & kRead) access |= GENERIC_READ;
  if (flags & kWrite) access |= GENERIC_WRITE;
  const DWORD disposition = (flags & kOpenExisting)   ? OPEN_EXISTING
                            : (flags & kCreateAlways) ? CREATE_ALWAYS
                                                      : OPEN_EXISTING;
  const DWORD share = (flags & kShareRead) ? FILE_SHARE_READ : 0;
  // The new handle replaces the old one even when the open failed.
  m_handle = Utils::System::CreateFileHandle(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_handle.Get() == INVALID_HANDLE_VALUE) return false;
  m_path = path;
  // A failed seek makes Open return false while the handle stays held and m_path already names the
  // file.
  return (flags & kSeekToEnd) ? SeekToEnd() : true;
}

bool File::SetPointer(int64_t distance, DWORD method, uint64_t* newPosition) {
  // The distance travels in two halves: 4294967301 gives high 1 and low 5. The call then
  // overwrites high with the upper half of the new position.
  LONG high = static_cast<LONG>(distance >> 32);
  // 0xFFFFFFFF is both the error value and a valid low half, as at position 4294967295. Clearing
  // the last error first lets the check below tell them apart.
  SetLastError(ERROR_SUCCESS);
  const DWORD low = SetFilePointer(m_handle.Get(), static_cast<LONG>(distance & 0xFFFFFFFF), &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return false;
  if (newPosition) *newPosition = (static_cast<uint64_t>(static_cast<DWORD>(high)) << 32) | low;
  return true;
}

bool File::Read(void* buffer, uint32_t count, uint32_t& read) {
  DWORD done = 0;
  const BOOL ok = ReadFile(m_handle.Get(), buffer, count, &done, nullptr);
  read = done;
  return ok == TRUE;
}

bool File::Write(const void* buffer, uint32_t count) {
  DWORD done = 0;
  return WriteFile(m_handle.Get(), buffer, count, &done, nullptr) == TRUE && done == count;
}

bool File::Seek(uint64_t offset) {
  uint64_t position = 0;
  return SetPointer(static_cast<int64_t>(offset), FILE_BEGIN, &position) && position == offset;
}

bool File::SeekToEnd() { return SetPointer(0, FILE_END, nullptr); }

// Moving by 0 from the current place changes nothing and reports the position.
bool File::Tell(uint64_t& position) { return SetPointer(0, FILE_CURRENT, &position); }

bool File::GetSize(uint64_t& size) {
  DWORD high = 0;
  // As in SetPointer, a file of 4294967295 bytes returns the error value as its low half.
  SetLastError(ERROR_SUCCESS);
  const DWORD low = GetFileSize(m_handle.Get(), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
  size = (static_cast<uint64_t>(high) << 32) | low;
  return true;
}

bool File::SetEnd() { return SetEndOfFile(m_handle.Get()) == TRUE; }

bool File::IsEof() {
  uint64_t position = 0, size = 0;
  if (!Tell(position) || !GetSize(size)) return false;
  return position >= size;
}

bool File::IsInvalid() const { return m_handle.Get() == INVALID_HANDLE_VALUE; }

void File::Close() { m_handle.Reset(); }

}  // namespace Utility
}  // namespace KPN
