// The thread-local last-error value of the Windows CE calls, and the mapping
// of POSIX errno values onto it.
#pragma once

#include "platform/wince/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace wince {
// Maps an errno value to the nearest Windows error code.
DWORD ErrnoToWinError(int err);
// Sets the last error from errno and returns the mapped code.
DWORD SetLastErrorFromErrno(int err);
}  // namespace wince
