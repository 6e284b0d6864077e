/*
 * Checks the conversions between calendar fields, counts of 100-nanosecond ticks and local time.
 * One test goes from SYSTEMTIME to FILETIME and back, one feeds fields that name no real date, and
 * one shifts a time into the process's zone and back again.
 */
#include "platform/wince/FileTime.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(FileTime, SystemTimeRoundTrip) {
  // The third field is the day of the week with Sunday as 0, so Thursday, 29 February 2024, has 4.
  // Its 123 milliseconds are the 1230000 at the end of the ticks.
  struct Case { SYSTEMTIME st; ULONGLONG ticks; } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ULL},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, wince::kFileTimeUnixEpoch},
      {{2024, 2, 4, 29, 23, 59, 58, 123}, 133537247981230000ULL},
  };
  for (const Case& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ(wince::FileTimeToU64(ft), c.ticks);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek);
    EXPECT_EQ(back.wHour, c.st.wHour);
    EXPECT_EQ(back.wSecond, c.st.wSecond);
    EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
  }
}

TEST(FileTime, RejectsFieldsOutsideTheCalendar) {
  // In order: 29 February in a common year, month 13, a year before the count starts in 1601, hour
  // 24 and 31 April.
  const SYSTEMTIME bad[] = {
      {2023, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0}, {1600, 1, 0, 1, 0, 0, 0, 0},
      {2024, 1, 0, 1, 24, 0, 0, 0}, {2024, 4, 0, 31, 0, 0, 0, 0},
  };
  for (const SYSTEMTIME& st : bad) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
  }
}

TEST(FileTime, LocalTimeFollowsTheZone) {
  ::setenv("TZ", "CET-1", 1);
  // Makes the C library take up the new TZ. In POSIX notation CET-1 lies one hour east of UTC,
  // without summer time.
  tzset();
  FILETIME utc = wince::U64ToFileTime(wince::kFileTimeUnixEpoch), local, back;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(wince::FileTimeToU64(local) - wince::FileTimeToU64(utc), 3600ULL * 10000000ULL);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(CompareFileTime(&back, &utc), 0);
  EXPECT_EQ(CompareFileTime(&utc, &local), -1);
  EXPECT_EQ(CompareFileTime(&local, &utc), 1);
}

}  // namespace
