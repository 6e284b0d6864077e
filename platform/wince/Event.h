// Events: manual-reset or auto-reset signals that waits can watch. Named
// events are shared within the process.
#pragma once

#include "platform/wince/Thread.h"
#include "platform/wince/WinTypes.h"

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
