#include "utility/ClockTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace KPN::Utility;

TEST(ClockTimeText, DateAndTimePicturesWithSeparator) {
  const ClockTime t = MakeClockTime(9, 7, 14, 5, 3, 2024);
  EXPECT_EQ(0, t.milliseconds);
  EXPECT_EQ(0, t.dayOfWeek);
  EXPECT_EQ("05.03.2024_14.07.09", FormatClockTime(t, "dd.MM.yyyy", "HH.mm.ss", "_"));
  // An empty date picture takes the locale's date form and still separates.
  EXPECT_EQ("3/5/2024 14:07", FormatClockTime(t, "", "HH:mm", " "));
  // An empty time text brings no separator.
  EXPECT_EQ("2024", FormatClockTime(t, "yyyy", "''", "_"));
  // A part that needs 100 units or more is left out.
  EXPECT_EQ("14", FormatClockTime(t, std::string(120, 'x'), "HH", "_"));
  EXPECT_EQ(u"05.03.2024 14.07.09", FormatClockTimeWide(t, u"dd.MM.yyyy", u"HH.mm.ss", u" "));
}

TEST(ClockTimeText, NowHasTheFormOfThePictures) {
  const std::string now = FormatNow("yyyy-MM-dd", "HH:mm:ss", "T");
  ASSERT_EQ(19u, now.size());
  EXPECT_EQ('T', now[10]);
}

TEST(LocalClock, SetWhatWasReadKeepsTheClock) {
  setenv("TZ", "UTC", 1);
  tzset();
  ClockTime before;
  ASSERT_TRUE(GetLocalClockTime(before));
  ASSERT_TRUE(SetLocalClockTime(before));
  ClockTime after;
  GetLocalClockTime(after);
  const SYSTEMTIME a = ToSystemTime(before), b = ToSystemTime(after);
  FILETIME fa, fb;
  ASSERT_TRUE(SystemTimeToFileTime(&a, &fa));
  ASSERT_TRUE(SystemTimeToFileTime(&b, &fb));
  const long long diff = static_cast<long long>(wince::FileTimeToU64(fb) - wince::FileTimeToU64(fa)) / 10000;
  EXPECT_GE(diff, 0);
  EXPECT_LT(diff, 1000);
  ClockTime bad = MakeClockTime(0, 0, 0, 31, 2, 2024);
  EXPECT_FALSE(SetLocalClockTime(bad));
  ClockTime cleared = after;
  ClearClockTime(cleared);
  EXPECT_EQ(0, cleared.year);
  EXPECT_EQ(0, cleared.milliseconds);
  wince::SetClockOffsetMs(0);
}

}  // namespace
