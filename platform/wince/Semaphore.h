// Counting semaphores with a maximum count; named ones are shared within the
// process.
#pragma once

#include "platform/wince/Thread.h"
#include "platform/wince/WinTypes.h"

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCWSTR name);
// Fails with ERROR_TOO_MANY_POSTS, changing nothing, when the count would
// pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);
