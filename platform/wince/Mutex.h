// Mutexes: re-entrant, owned by a thread. A named mutex is also shared with
// every other process of the device through lock files under the device
// directory, so that ERROR_ALREADY_EXISTS and ownership hold across
// processes; a process that ends frees what it held.
#pragma once

#include <string>

#include "platform/wince/Thread.h"
#include "platform/wince/WinTypes.h"

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// Fails with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

namespace wince {
// Why this thread's last CreateMutexW of a named mutex failed, naming the
// lock folder or file and the system's reason; empty after a success.
std::string LastNamedMutexProblem();
}  // namespace wince
