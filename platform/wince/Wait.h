// Waiting for kernel objects (events, semaphores, mutexes, threads,
// processes) with a time-out.
#pragma once

#include "platform/wince/KernelObject.h"
#include "platform/wince/WinTypes.h"

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
