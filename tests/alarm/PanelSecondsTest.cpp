#include "alarm/PanelSeconds.h"

#include "device/DateTime.h"
#include "platform/wince/Time.h"

#include <gtest/gtest.h>

namespace {

class PanelSecondsTest : public ::testing::Test {
 protected:
  void SetUp() override { wince::SetClockOffsetMs(0); }
  void TearDown() override { wince::SetClockOffsetMs(0); }

  // The clock set to local calendar time (milliseconds 500, so that the
  // test's reads stay within the second).
  static void SetClock(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                       std::uint16_t minute, std::uint16_t second) {
    SYSTEMTIME t = {};
    t.wYear = year, t.wMonth = month, t.wDay = day, t.wHour = hour, t.wMinute = minute, t.wSecond = second;
    t.wMilliseconds = 500;
    ASSERT_TRUE(SetLocalTime(&t));
  }
  static std::uint32_t Linear(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                              std::uint8_t minute, std::uint8_t second) {
    return KPN::Utility::DateTime(second, minute, hour, day, month, year).ToLinearSeconds();
  }
};

}  // namespace

TEST_F(PanelSecondsTest, AnswersAsTheCalendarClockDoes) {
  const Alarm::PanelSeconds clock;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::uint32_t before = KPN::Utility::DateTime().ToLinearSeconds();
    const std::uint32_t first = clock(), again = clock();
    const std::uint32_t after = KPN::Utility::DateTime().ToLinearSeconds();
    if (before != after) continue;  // the second turned meanwhile
    EXPECT_EQ(first, before);
    EXPECT_EQ(again, before);
    return;
  }
  FAIL() << "the second turned in every attempt";
}

TEST_F(PanelSecondsTest, FollowsAClockSettingAtOnce) {
  // Settings that land in the same second of the real clock, one after the
  // other: the answer kept for one must not stand for the next.
  const Alarm::PanelSeconds clock;
  const struct {
    std::uint16_t year, month, day, hour, minute, second;
  } settings[] = {{2024, 2, 3, 8, 5, 9}, {2024, 2, 3, 8, 5, 10}, {2031, 12, 31, 23, 59, 59}, {2024, 2, 3, 8, 5, 9}};
  for (const auto& s : settings) {
    SetClock(s.year, s.month, s.day, s.hour, s.minute, s.second);
    EXPECT_EQ(clock(), Linear(s.year, std::uint8_t(s.month), std::uint8_t(s.day), std::uint8_t(s.hour),
                              std::uint8_t(s.minute), std::uint8_t(s.second)))
        << s.year << "-" << s.month << "-" << s.day << " " << s.hour << ":" << s.minute << ":" << s.second;
  }
}
