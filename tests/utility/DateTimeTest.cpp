#include "utility/CalendarFields.h"
#include "utility/DateTimeFormatters.h"
#include "utility/DateTimeSetting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace KPN::Utility;

namespace {

// Each test runs in a process of its own; the zone is set for this process.
void UseZone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

// Millisecond time of a UTC date and time.
uint64_t Ms(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second, uint16_t ms = 0) {
  TimeFields f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  f.milliseconds = ms;
  uint64_t out = 0;
  EXPECT_TRUE(FieldsToFileTime(out, f));
  return out;
}

std::string Label(LabelFormatter& f, uint64_t ms) { return f.Format(&ms); }

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { UseZone("UTC0"); }
  void TearDown() override { wince::SetClockOffsetMs(0); }
};

}  // namespace

TEST_F(ClockTest, SetDateTimeValidates) {
  struct Case {
    uint8_t second, minute, hour, day, month;
    uint16_t year;
    bool accepted;
  } cases[] = {
      {0, 0, 12, 0, 6, 2024, false},    {0, 0, 12, 32, 6, 2024, false},  {0, 0, 12, 10, 0, 2024, false},
      {0, 0, 12, 10, 13, 2024, false},  {60, 0, 12, 10, 6, 2024, false}, {0, 60, 12, 10, 6, 2024, false},
      {0, 0, 24, 10, 6, 2024, false},   {0, 0, 12, 31, 2, 2024, false},  {0, 0, 12, 29, 2, 2023, false},
      {59, 59, 23, 31, 12, 2030, true}, {0, 0, 0, 29, 2, 2024, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SetDateTime(c.second, c.minute, c.hour, c.day, c.month, c.year), c.accepted)
        << int(c.day) << "." << int(c.month) << "." << c.year << " " << int(c.hour) << ":" << int(c.minute) << ":"
        << int(c.second);
}

TEST_F(ClockTest, SetDateTimeMovesTheClockToHalfASecond) {
  ASSERT_TRUE(SetDateTime(30, 15, 10, 5, 3, 2024));
  const uint64_t now = GetSystemTimeMs();
  const uint64_t expected = Ms(2024, 3, 5, 10, 15, 30, 500);
  EXPECT_GE(now, expected);
  EXPECT_LT(now, expected + 400);

  CalendarFields f;
  f.dayOfWeek = 6;
  GetDateTimeFields(f);
  EXPECT_EQ(f.year, 2024);
  EXPECT_EQ(f.month, 3);
  EXPECT_EQ(f.day, 5);
  EXPECT_EQ(f.hour, 10);
  EXPECT_EQ(f.minute, 15);
  EXPECT_EQ(f.dayOfWeek, 6) << "left as it was";
}

TEST_F(ClockTest, SetDateTimeFollowsTheLocalZone) {
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(SetDateTime(0, 0, 14, 1, 7, 2024));  // summer: UTC+2
  const uint64_t now = GetSystemTimeMs();
  EXPECT_GE(now, Ms(2024, 7, 1, 12, 0, 0, 500));
  EXPECT_LT(now, Ms(2024, 7, 1, 12, 0, 1));
}

TEST_F(ClockTest, SetTimeKeepsTheDateAndAvoidsMidnight) {
  struct Case {
    uint8_t hour, minute, second;
    bool accepted;
  } cases[] = {{23, 59, 56, false}, {23, 59, 57, false}, {0, 0, 2, false}, {0, 0, 4, false},
               {0, 0, 5, true},     {23, 59, 55, true},  {12, 0, 0, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetDateTime(c.second, c.minute, c.hour, 10, 4, 2024));
    const uint64_t before = GetSystemTimeMs();
    EXPECT_EQ(SetTime(0, 30, 8), c.accepted) << int(c.hour) << ":" << int(c.minute) << ":" << int(c.second);
    const uint64_t after = GetSystemTimeMs();
    if (c.accepted) {
      EXPECT_GE(after, Ms(2024, 4, 10, 8, 30, 0));
      EXPECT_LT(after, Ms(2024, 4, 10, 8, 30, 0) + 400);
    } else {
      EXPECT_GE(after, before);
      EXPECT_LT(after, before + 400) << "the clock is unchanged";
    }
  }
  EXPECT_FALSE(SetTime(60, 0, 0));
  EXPECT_FALSE(SetTime(0, 60, 0));
  EXPECT_FALSE(SetTime(0, 0, 24));
}

TEST(CalendarFields, SecondsSinceBaseYear) {
  CalendarFields f;
  f.year = 1970;
  f.month = 1;
  f.day = 1;
  EXPECT_EQ(CalendarFields::ToSeconds(f, 1970), 0u);
  f.year = 2000;
  f.month = 3;
  EXPECT_EQ(CalendarFields::ToSeconds(f, 1970), 951868800u);
  f.year = 2024;
  f.month = 12;
  f.day = 31;
  f.hour = 23;
  f.minute = 59;
  f.second = 59;
  EXPECT_EQ(CalendarFields::ToSeconds(f, 1970), uint32_t(1735689599));
}

TEST(CalendarFields, FromSecondsRoundTrips) {
  CalendarFields f;
  CalendarFields::FromSeconds(f, 1970, 4, 951868800u);  // 1970-01-01 was a Thursday
  EXPECT_EQ(f.year, 2000);
  EXPECT_EQ(f.month, 3);
  EXPECT_EQ(f.day, 1);
  EXPECT_EQ(f.hour, 0);
  EXPECT_EQ(f.dayOfWeek, (4 + 6) % 7);  // 2000-03-01 was a Wednesday
  const uint32_t samples[] = {0u, 59u, 86399u, 86400u, 31535999u, 68169600u, 1709251199u, 1735689599u, 4102444800u};
  for (uint32_t s : samples) {
    CalendarFields back;
    CalendarFields::FromSeconds(back, 1970, 4, s);
    EXPECT_EQ(CalendarFields::ToSeconds(back, 1970), s);
    const time_t t = time_t(s);
    struct tm utc;
    gmtime_r(&t, &utc);
    EXPECT_EQ(back.year, utc.tm_year + 1900) << s;
    EXPECT_EQ(back.month, utc.tm_mon + 1) << s;
    EXPECT_EQ(back.day, utc.tm_mday) << s;
    EXPECT_EQ(back.dayOfWeek, utc.tm_wday) << s;
    EXPECT_EQ(back.second, utc.tm_sec) << s;
  }
}

TEST(TimeFields, MillisecondTimes) {
  UseZone("UTC0");
  TimeFields f;
  ASSERT_TRUE(FileTimeToFields(45296789u, f, false));
  EXPECT_EQ(f.year, 1601);
  EXPECT_EQ(f.month, 1);
  EXPECT_EQ(f.day, 1);
  EXPECT_EQ(f.hour, 12);
  EXPECT_EQ(f.minute, 34);
  EXPECT_EQ(f.second, 56);
  EXPECT_EQ(f.milliseconds, 789);
  uint64_t back = 0;
  ASSERT_TRUE(FieldsToFileTime(back, f));
  EXPECT_EQ(back, 45296789u);
  // 1970-01-01 is 11644473600 s after 1601-01-01.
  EXPECT_EQ(Ms(1970, 1, 1, 0, 0, 0), 11644473600000ull);
  f.month = 13;
  EXPECT_FALSE(FieldsToFileTime(back, f));
  EXPECT_FALSE(FileTimeToFields(UINT64_MAX, f, false));
}

TEST(TimeFields, LocalTimeNorthAndSouth) {
  struct Case {
    const char* zone;
    uint64_t utc;
    uint8_t hour, day, month;
    uint16_t year;
  } cases[] = {
      // Central Europe: summer time from the last Sunday of March.
      {"CET-1CEST,M3.5.0,M10.5.0/3", Ms(2024, 1, 15, 12, 0, 0), 13, 15, 1, 2024},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Ms(2024, 7, 15, 12, 0, 0), 14, 15, 7, 2024},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Ms(2024, 3, 31, 0, 59, 0), 1, 31, 3, 2024},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Ms(2024, 3, 31, 1, 0, 0), 3, 31, 3, 2024},
      // Eastern Australia: daylight time from October over the year end to April.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Ms(2024, 12, 31, 13, 30, 0), 0, 1, 1, 2025},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Ms(2024, 1, 15, 0, 0, 0), 11, 15, 1, 2024},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Ms(2024, 7, 15, 0, 0, 0), 10, 15, 7, 2024},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Ms(2024, 4, 6, 15, 59, 0), 2, 7, 4, 2024},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Ms(2024, 4, 6, 16, 0, 0), 2, 7, 4, 2024},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Ms(2024, 10, 5, 15, 59, 0), 1, 6, 10, 2024},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Ms(2024, 10, 5, 16, 0, 0), 3, 6, 10, 2024},
      // New Zealand: daylight time from the last Sunday of September, a 30-day month.
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", Ms(2024, 9, 28, 14, 0, 0), 3, 29, 9, 2024},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", Ms(2024, 9, 28, 13, 59, 0), 1, 29, 9, 2024},
  };
  for (const Case& c : cases) {
    UseZone(c.zone);
    TimeFields f;
    ASSERT_TRUE(FileTimeToFields(c.utc, f, true));
    EXPECT_EQ(f.hour, c.hour) << c.zone << " " << c.utc;
    EXPECT_EQ(f.day, c.day) << c.zone << " " << c.utc;
    EXPECT_EQ(f.month, c.month) << c.zone << " " << c.utc;
    EXPECT_EQ(f.year, c.year) << c.zone << " " << c.utc;
  }
}

TEST(DateTimeFormatters, Layouts) {
  UseZone("UTC0");
  const uint64_t noon = 45296789u;  // 1601-01-01 12:34:56.789
  const uint64_t t2005 = Ms(2005, 7, 4, 9, 8, 7);
  TimeFormatterHMS colon(true), dot(false);
  EXPECT_EQ(Label(colon, noon), "12:34:56");
  EXPECT_EQ(Label(dot, noon), "12:34.56");
  EXPECT_EQ(Label(colon, noon), "12:34:56") << "each object keeps its own separator";

  TimeFormatterHM hm;
  DateFormatterDMYY dmyy;
  DateTimeFormatterDMYYHM dmyyhm;
  DateTimeFormatterDMYYHMS dmyyhms(true), dmyyhmsDot(false);
  DateFormatterDMYYYY dmyyyy;
  DateTimeFormatterDMYYYYHM dmyyyyhm;
  DateTimeFormatterDMYYYYHMS dmyyyyhms(true), dmyyyyhmsDot(false);
  DateFormatterYYMMDD dash(true), slash(false);
  struct Case {
    LabelFormatter* f;
    const char* shown;
  } cases[] = {
      {&hm, "09:08"},
      {&dmyy, "04.07.05"},
      {&dmyyhm, "04.07.05 09:08"},
      {&dmyyhms, "04.07.05 09:08:07"},
      {&dmyyhmsDot, "04.07.05 09:08.07"},
      {&dmyyyy, "04.07.2005"},
      {&dmyyyyhm, "04.07.2005 09:08"},
      {&dmyyyyhms, "04.07.2005 09:08:07"},
      {&dmyyyyhmsDot, "04.07.2005 09:08.07"},
      {&dash, "05-07-04"},
      {&slash, "05/07/04"},
      {&dash, "05-07-04"},
  };
  for (const Case& c : cases) EXPECT_EQ(Label(*c.f, t2005), c.shown);
}

TEST(DateTimeFormatters, ShowLocalTime) {
  UseZone("AEST-10AEDT,M10.1.0,M4.1.0/3");
  DateTimeFormatterDMYYYYHMS f(true);
  EXPECT_EQ(Label(f, Ms(2024, 12, 31, 13, 30, 0)), "01.01.2025 00:30:00");
}
