/*
 * Builds each re-entrant lock on a recursive pthread mutex and notes beside it the holder's thread
 * id and nesting depth. Enter and leave change these two fields only while the mutex is held, so
 * they need no lock of their own.
 */
#include "platform/wince/CriticalSection.h"

#include "platform/wince/Thread.h"

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  section->owner = 0;
  section->recursion = 0;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(&section->mutex); }

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_lock(&section->mutex);
  section->owner = GetCurrentThreadId();
  ++section->recursion;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // After two enters the depth goes 2, 1, 0 and the owner is cleared only at 0.
  if (--section->recursion == 0) section->owner = 0;
  pthread_mutex_unlock(&section->mutex);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (pthread_mutex_trylock(&section->mutex) != 0) return FALSE;
  section->owner = GetCurrentThreadId();
  ++section->recursion;
  return TRUE;
}
