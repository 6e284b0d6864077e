// Threads of the Windows CE calls over pthreads. A thread handle is a
// waitable object that becomes signaled when the thread ends; a thread id
// (the Linux thread id) may stand for its handle. Priorities are recorded per
// thread and reported back; Linux scheduling is left as it is, so nothing
// needs extra privileges.
#pragma once

#include <vector>

#include "platform/wince/WinTypes.h"

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004u;

constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The calling thread's pseudo handle.
#define CURRENT_THREAD_PSEUDO_HANDLE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x41)))

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
DWORD GetCurrentThreadId();
HANDLE GetCurrentThread();
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Linux cannot end another thread safely; this succeeds only for a thread
// that has already ended and otherwise fails with ERROR_NOT_SUPPORTED.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);

BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// The 0..255 priorities; 251 corresponds to THREAD_PRIORITY_NORMAL.
BOOL CeSetThreadPriority(HANDLE thread, int priority);
int CeGetThreadPriority(HANDLE thread);
BOOL CeSetThreadQuantum(HANDLE thread, DWORD milliseconds);
DWORD CeGetThreadQuantum(HANDLE thread);

namespace wince {
// The thread id that a handle (table entry, thread id or pseudo handle)
// stands for; 0 when it names no thread.
DWORD ThreadIdOfHandle(HANDLE thread);
// True while the thread with the given id runs.
bool IsThreadAlive(DWORD threadId);
// The ids of every thread of this process, the calling one among them.
std::vector<DWORD> ListOwnThreadIds();
// The page faults the calling thread has taken so far that needed no read
// (0 when the system does not tell).
long CurrentThreadMinorFaults();
// The calling thread's timer slack in nanoseconds (what a sleep may come
// late on top of its end); negative when it cannot be read.
int GetCurrentThreadTimerSlack();
// False when it cannot be set.
bool SetCurrentThreadTimerSlack(unsigned long nanoseconds);
}  // namespace wince
