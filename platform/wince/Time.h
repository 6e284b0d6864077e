// Clocks of the Windows CE calls: the tick counter, the performance counter,
// the system and local time with the process-wide offset that setting the
// clock moves (the real clock of the machine is never touched), and the
// conversions between SYSTEMTIME, FILETIME and time_t.
#pragma once

#include "platform/wince/WinTypes.h"

#include <ctime>

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// 100-nanosecond intervals since 1601-01-01 00:00 UTC.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

// Milliseconds since an arbitrary start, wrapping after about 49.7 days.
DWORD GetTickCount();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD milliseconds);

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);
BOOL SetSystemTime(const SYSTEMTIME* time);
BOOL SetLocalTime(const SYSTEMTIME* time);

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file);
BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

namespace wince {

// Shifts GetTickCount by a fixed amount, so that tests can place the counter
// just before its 32-bit wrap.
void SetTickCountBias(DWORD bias);

// The offset, in milliseconds, that SetSystemTime and SetLocalTime keep over
// the machine's real-time clock.
LONGLONG GetClockOffsetMs();
void SetClockOffsetMs(LONGLONG offset);

// Now, as the process sees it (real time plus the offset), in 100 ns units
// since 1601 UTC.
ULONGLONG NowFileTime();

ULONGLONG FileTimeToU64(const FILETIME& time);
FILETIME U64ToFileTime(ULONGLONG value);

// Seconds since 1970 to and from 100 ns units since 1601.
ULONGLONG UnixToFileTime(time_t seconds, long nanoseconds = 0);
time_t FileTimeToUnix(ULONGLONG value);

// Offset of local time from UTC, in seconds, at the given UTC moment.
long LocalOffsetSeconds(time_t utc);

}  // namespace wince
