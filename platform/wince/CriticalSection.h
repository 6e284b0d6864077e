// Critical sections: re-entrant locks of one process, entered again by the
// thread that holds them without blocking.
#pragma once

#include "platform/wince/WinTypes.h"

#include <pthread.h>

struct CRITICAL_SECTION {
  pthread_mutex_t mutex;
  DWORD owner;
  LONG recursion;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
