/*
 * Checks a date class from two sides. The plain tests build values in the order second, minute,
 * hour, day, month, year and compare formatting, parsing, calendar figures and conversions with
 * fixed results. The SystemClockTest cases change single components by number, which can move the
 * system clock, while Recorder gathers the redraws, reason codes and error texts that follow. The
 * clock offset, the message observers and the default US format outlive a test, so the fixture
 * resets them.
 */
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "device/DateTime.h"
#include "platform/wince/Time.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"

using KPN::Utility::DateTime;

namespace {

std::string Fmt(const DateTime& d, const std::string& pattern, bool noUs = false) {
  std::string out;
  return d.Format(out, pattern, noUs);
}

TEST(DateTime, LinearSeconds) {
  EXPECT_EQ(DateTime(0, 0, 0, 1, 1, 1997).ToLinearSeconds(), 0u);
  // Linear seconds are not elapsed time: a month counts as 31 days and a year as 372. Here 3 * 372
  // + 31 + 28 = 1175 days, times 86400, plus 43200 for noon, gives 101563200.
  EXPECT_EQ(DateTime(0, 0, 12, 29, 2, 2000).ToLinearSeconds(), 101563200u);
  EXPECT_EQ(DateTime(9, 5, 13, 7, 3, 2024).ToLinearSeconds(), 873723909u);
  DateTime back(873723909u);
  EXPECT_EQ(Fmt(back, "YYYY-MM-DD hh:mm:ss"), "2024-03-07 13:05:09");
  EXPECT_EQ(back.milliseconds, 0);
  EXPECT_EQ(back.DayOfWeek(), 4);  // Thursday
  // The count starts in 1997, and 1996 is taken as 1997, so the number cannot tell these two dates
  // apart.
  EXPECT_EQ(DateTime(1, 2, 3, 4, 5, 1996).ToLinearSeconds(), DateTime(1, 2, 3, 4, 5, 1997).ToLinearSeconds());
}

TEST(DateTime, FormatPatternsAndUsFormat) {
  DateTime d(9, 5, 13, 7, 3, 2024);
  EXPECT_EQ(Fmt(d, "DD.MM.YYYY hh:mm:ss"), "07.03.2024 13:05:09");
  d.SetUsFormat(true);
  // The US format swaps the values that DD and MM print while the pattern keeps its order, counts
  // hours from 1 to 12 and appends am or pm.
  EXPECT_EQ(Fmt(d, "DD.MM.YYYY hh:mm:ss"), "03.07.2024 01:05:09 pm");
  EXPECT_EQ(Fmt(d, "DD.MM.YYYY hh:mm:ss", true), "07.03.2024 13:05:09");
  EXPECT_EQ(Fmt(d, "YYYY-MM-DD"), "2024-07-03");  // no suffix without a time token
  DateTime midnight(0, 0, 0, 1, 1, 2024), noon(0, 0, 12, 1, 1, 2024);
  midnight.SetUsFormat(true);
  noon.SetUsFormat(true);
  EXPECT_EQ(Fmt(midnight, "hh:mm"), "12:00 am");
  EXPECT_EQ(Fmt(noon, "hh:mm"), "12:00 pm");
  DateTime bad(0, 0, 0, 1, 13, 2024);
  // Month 13 makes the whole value invalid: the time tokens turn into question marks too, and the
  // separators stay.
  EXPECT_EQ(Fmt(bad, "DD.MM.YY hh:mm"), "??.??.?? ??:??");
  // Unknown tokens write nothing and leave no zero characters behind.
  const std::string odd = Fmt(DateTime(0, 0, 0, 2, 1, 2024), "DD.xx.ZZ");
  EXPECT_EQ(odd, "02..");
  EXPECT_EQ(odd.find('\0'), std::string::npos);
}

TEST(DateTime, Parse) {
  DateTime d(1, 1, 1, 1, 1, 2000);
  // Parse clears the time when the pattern names none, so the 01:01:01 set above becomes 00:00:00.
  EXPECT_EQ(d.Parse("24-03-07", "YY-MM-DD"), DateTime(0, 0, 0, 7, 3, 2024).ToLinearSeconds());
  EXPECT_EQ(Fmt(d, "YYYY-MM-DD hh:mm:ss"), "2024-03-07 00:00:00");
  // Two-digit years cover 1997 to 2096: 97 is the first of that span and 96 the last.
  d.Parse("97", "YY");
  EXPECT_EQ(d.year, 1997);
  d.Parse("96", "YY");
  EXPECT_EQ(d.year, 2096);
  DateTime same(5, 4, 3, 2, 1, 2020);
  // MM wants two digits, so "3" does not match. The failed parse returns 0, which is also the
  // value of 1 January 1997, and leaves the fields as they were.
  EXPECT_EQ(same.Parse("2024-3-7", "YYYY-MM-DD"), 0u);
  EXPECT_EQ(Fmt(same, "YYYY-MM-DD hh:mm:ss"), "2020-01-02 03:04:05");
  DateTime upd(5, 4, 3, 2, 1, 2020);
  // ParseUpdate keeps what the pattern leaves out: the date and the 5 seconds survive.
  upd.ParseUpdate("13:05", "hh:mm");
  EXPECT_EQ(Fmt(upd, "YYYY-MM-DD hh:mm:ss"), "2020-01-02 13:05:05");
}

TEST(DateTime, Calendar) {
  // ISO weeks can belong to the neighbouring year: this Sunday closes week 53 of 2020, and 30
  // December 2024 opens week 1 of 2025.
  EXPECT_EQ(DateTime(0, 0, 0, 3, 1, 2021).IsoWeek(), 53u);
  EXPECT_EQ(DateTime(0, 0, 0, 30, 12, 2024).IsoWeek(), 1u);
  EXPECT_EQ(DateTime(0, 0, 0, 7, 3, 2024).IsoWeek(), 10u);
  EXPECT_EQ(DateTime::IsoWeeksInYear(2020), 53u);
  EXPECT_EQ(DateTime::IsoWeeksInYear(2021), 52u);
  EXPECT_EQ(DateTime(0, 0, 0, 1, 1, 1997).DayNumber(), 1u);
  EXPECT_EQ(DateTime(0, 0, 0, 1, 3, 2024).DayOfYear(), 61u);
  EXPECT_EQ(DateTime(0, 0, 0, 1, 1, 2000).IsoDayOfWeek(), 6);  // Saturday
}

TEST(DateTime, MillisecondTimes) {
  DateTime d(9, 5, 13, 7, 3, 2024);
  uint64_t ms = 0;
  d.ToMillisecondTime(ms);
  DateTime e(0, 0, 0, 1, 1, 2000);
  e.SetFromFileTime(ms, false);
  EXPECT_EQ(e.ToLinearSeconds(), d.ToLinearSeconds());
}

// One object stands in for the three kinds of receiver, so a test can compare what reached each of
// them.
class Recorder : public SystemMessage::Observer,
                 public KPN::Utility::DateTimeDisplayObserver,
                 public KPN::Utility::DateTimeListener {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    errors.push_back(text);
  }
  void Redraw() override { ++redraws; }
  void OnClockChanged(int reason) override { reasons.push_back(reason); }
  std::vector<std::string> errors;
  int redraws = 0;
  std::vector<int> reasons;
};

class SystemClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLocalTime(&saved);
    wince::SetClockOffsetMs(0);
  }
  void TearDown() override {
    wince::SetClockOffsetMs(0);
    SystemMessage::ClearObservers();
    // SetComponent(8, 1) also changes the default that new DateTime objects start with, which
    // would alter the texts expected by later tests.
    DateTime::SetDefaultUsFormat(false);
  }
  SYSTEMTIME saved;
};

TEST_F(SystemClockTest, ComponentsSetTheClockAndNotify) {
  DateTime clock;
  clock.InitComponents();
  Recorder r;
  clock.AddDisplayObserver(&r);
  clock.AddListener(&r);
  EXPECT_EQ(clock.GetComponentMinimum(6), 1997);
  EXPECT_EQ(clock.GetComponentMaximum(5), 12);
  // Components go by number: 4 is the day, 5 the month, 6 the year, 7 daylight saving and 8 the US
  // format.
  clock.SetComponent(6, 2031);
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2031);
  EXPECT_EQ(clock.GetComponent(6), 2031);
  EXPECT_EQ(r.redraws, 1);
  EXPECT_EQ(r.reasons, std::vector<int>{1});
  clock.SetComponent(8, 1);  // US format: no clock change, still notified
  EXPECT_TRUE(clock.IsUsFormat());
  EXPECT_TRUE(DateTime::GetDefaultUsFormat());
  EXPECT_TRUE(DateTime().IsUsFormat());
  EXPECT_EQ(r.redraws, 2);
  // The clock was given a plain pointer, and r is destroyed before clock because it was declared
  // later, so it has to be taken out first.
  clock.RemoveDisplayObserver(&r);
  clock.RemoveListener(&r);
}

TEST_F(SystemClockTest, DaylightSavingCarriesIntoTheNextDay) {
  DateTime clock;
  clock.InitComponents();
  clock.hour = 23, clock.minute = 30, clock.day = 31, clock.month = 12, clock.year = 2030;
  // Switching daylight saving on adds an hour to the fields: 23:30 on 31 December carries through
  // day, month and year. Switching it off takes the hour back the same way.
  clock.SetComponent(7, 1);
  EXPECT_EQ(Fmt(clock, "YYYY-MM-DD hh:mm"), "2031-01-01 00:30");
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2031);
  EXPECT_EQ(now.wHour, 0);
  clock.SetComponent(7, 0);
  EXPECT_EQ(Fmt(clock, "YYYY-MM-DD hh:mm"), "2030-12-31 23:30");
}

TEST_F(SystemClockTest, ARefusedClockSettingIsRaised) {
  auto r = boost::make_shared<Recorder>();
  SystemMessage::RegisterObserver(r);
  DateTime clock;
  clock.InitComponents();
  clock.SetComponent(4, 31);
  clock.SetComponent(5, 2);  // 31 February does not exist
  // The number of errors is left open, because day 31 may already have been refused if the current
  // month is shorter.
  ASSERT_FALSE(r->errors.empty());
  EXPECT_EQ(r->errors.back().rfind("Setting time failed: ", 0), 0u);
}

}  // namespace
