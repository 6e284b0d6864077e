/*
 * Looks up error codes in a fixed table and delivers the text as UTF-16 with a line end.
 * FormatMessageW checks the flags, gets the text from wince::SystemErrorText, and then writes
 * either to the caller's buffer or to a block it allocates for the caller. Inserts such as %1 are
 * not filled in; they are copied as they stand.
 */
#include "platform/wince/ErrorText.h"

#include "platform/wince/LastError.h"
#include "platform/wince/LocalMemory.h"

#include <algorithm>
#include <string>

namespace {

struct Entry {
  DWORD code;
  const char* text;
};

// The search takes the first match, so a code should appear once. Texts must stay ASCII and carry
// no line end, because FormatMessageW widens them bytewise and adds its own.
const Entry kTexts[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough storage is available to process this command."},
    {14, "Not enough storage is available to complete this operation."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {21, "The device is not ready."},
    {32, "The process cannot access the file because it is being used by another process."},
    {38, "Reached the end of the file."},
    {50, "The request is not supported."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {131, "An attempt was made to move the file pointer before the beginning of the file."},
    {145, "The directory is not empty."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {206, "The filename or extension is too long."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {288, "Attempt to release mutex not owned by caller."},
    {298, "Too many posts were made to a semaphore."},
    {317, "The system cannot find message text for message number 0x%1 in the message file for %2."},
    {1400, "Invalid window handle."},
    {1407, "Cannot find window class."},
    {1410, "Class already exists."},
    {1444, "Invalid thread identifier."},
    {1460, "This operation returned because the timeout period expired."},
};

}  // namespace

namespace wince {

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* SystemErrorText(DWORD code) {
  for (const Entry& e : kTexts) {
    if (e.code == code) return e.text;
  }
  return nullptr;
}

}  // namespace wince

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list*) {
  // The system flag must be present and the other two sources absent; a request that mixes them is
  // refused even when the code is known.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* text = wince::SystemErrorText(messageId);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  // The texts are ASCII, so each byte is one UTF-16 unit.
  std::u16string wide(text, text + std::char_traits<char>::length(text));
  wide += u"\r\n";
  // Counts the line end but not the NUL. Code 5 has 17 characters, so the length is 19 and the
  // buffer needs 20 units.
  const DWORD length = static_cast<DWORD>(wide.size());
  WCHAR* target;
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    if (!buffer) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // Here size is a minimum, not a limit: for code 5, size 0 allocates 20 units and size 64
    // allocates 64.
    const DWORD units = std::max(length + 1, size);
    target = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, units * sizeof(WCHAR)));
    if (!target) return 0;
    *reinterpret_cast<LPWSTR*>(buffer) = target;
  } else {
    if (!buffer || size < length + 1) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    target = buffer;
  }
  std::copy(wide.begin(), wide.end(), target);
  target[length] = 0;
  return length;
}
