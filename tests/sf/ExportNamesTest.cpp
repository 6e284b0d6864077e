/*
 * Checks how export, screenshot and data-directory names are formed, and when a screenshot is
 * refused for lack of memory or disk. The naming helpers are mostly fed fixed names, dates and
 * times, so their results can be compared as plain strings. Only the test of the current time
 * touches shared state: it moves the clock and puts the old offset back. The refusal test reads
 * its outcome from a message observer, which it must clear before it ends.
 */
#include "tests/sf/SfTestSupport.h"

#include "sf/ExportNames.h"

#include "platform/wince/Time.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The id decides what happens to the name: 0x00D6 swaps the extension for .csv, 0x00CE leaves the
// name alone, 0x00D8 and 0x00D9 add yesterday's date. Only a dot inside the last path part counts,
// so "data.old/alarms" keeps its folder, and a leading dot as in ".log" starts no extension.
TEST(ExportNamesTest, HistoryExportNames) {
  struct Case {
    std::uint16_t id;
    const char* name;
    SF::CalendarDate today;
    bool yearFirst;
    const char* expected;
  };
  const SF::CalendarDate dec16{2026, 12, 16};
  const Case cases[] = {
      {0x00D6, "alarms.txt", dec16, false, "alarms.csv"},
      {0x00D6, "data.old/alarms", dec16, false, "data.old/alarms.csv"},
      {0x00D6, "data.old\\alarms", dec16, false, "data.old\\alarms.csv"},
      {0x00D6, ".log", dec16, false, ".log.csv"},
      {0x00CE, "hist.txt", dec16, false, "hist.txt"},
      {0x00D8, "log", dec16, false, "log_15122026.csv"},
      {0x00D8, "log", dec16, true, "log_20261215.csv"},
      // Yesterday of the first of a month, of a year, of March in a leap year and not.
      {0x00D9, "log.x", {2027, 3, 1}, false, "log_28022027.csv"},
      {0x00D8, "log", {2028, 3, 1}, true, "log_20280229.csv"},
      {0x00D8, "log", {2027, 1, 1}, false, "log_31122026.csv"},
      {0x00DD, "all", dec16, false, "all.csv"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, SF::HistoryExportName(c.id, c.name, c.today, c.yearFirst))
        << std::hex << c.id << " " << c.name;
}

TEST(ExportNamesTest, ScreenshotNamesAndPlaces) {
  EXPECT_EQ("Screenshot_16.12.2026_07.18.30.bmp", SF::ScreenshotName({2026, 12, 16}, 7, 18, 30));
  EXPECT_EQ("Screenshot_01.03.2027_00.00.05.bmp", SF::ScreenshotName({2027, 3, 1}, 0, 0, 5));
  // Names typed as text come out in lower case, and .bmp is added unless it is already there in
  // either case; "a.bm" is no match and keeps its ending.
  EXPECT_EQ("pic.bmp", SF::ScreenshotNameFromText("Pic"));
  EXPECT_EQ("pic.bmp", SF::ScreenshotNameFromText("PIC.BMP"));
  EXPECT_EQ("a.bm.bmp", SF::ScreenshotNameFromText("a.bm"));
  EXPECT_EQ("/data/x.csv", SF::InDataDirectory("x.csv", "/data/"));
  EXPECT_EQ("/tmp/x.csv", SF::InDataDirectory("/tmp/x.csv", "/data/"));
  EXPECT_EQ("\\\\server\\x.csv", SF::InDataDirectory("\\\\server\\x.csv", "/data/"));
}

TEST(ExportNamesTest, ScreenshotNameNowCarriesTheClockTime) {
  // The offset is saved before the clock is set, so that the tests that follow see the time they
  // would have seen without this one.
  const LONGLONG offset = wince::GetClockOffsetMs();
  SYSTEMTIME set{};
  set.wYear = 2026, set.wMonth = 12, set.wDay = 16;
  set.wHour = 7, set.wMinute = 18, set.wSecond = 30;
  ASSERT_TRUE(SetLocalTime(&set));
  // The check below leaves out the last digit of the seconds, so up to nine seconds may pass
  // between setting the clock and taking the name.
  const std::string name = SF::ScreenshotNameNow();
  wince::SetClockOffsetMs(offset);
  // Two shots a second apart must not share a name: the time is in it.
  EXPECT_EQ(0u, name.find("Screenshot_16.12.2026_07.18.3")) << name;
}

TEST(ExportNamesTest, ScreenshotChecksRefuseWithTheirMessages) {
  const boost::shared_ptr<SfTest::Messages> messages = SfTest::Messages::Install();
  char folder[] = "/tmp/kaveno-sf-XXXXXX";
  // mkdtemp writes the generated name into its argument, so folder has to be a writable array and
  // not a pointer to a literal.
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string path = std::string(folder) + "/shot.bmp";
  // Enough of both.
  EXPECT_TRUE(SF::HasRoomForScreenshot(path, 800, 480, 1ull << 40));
  // The memory falls short of half the picture and a reserve.
  EXPECT_FALSE(SF::HasRoomForScreenshot(path, 800, 480, 800 * 480 * 4 + 524287));
  // The memory offered was 1,536,000 + 524,287 = 2,060,287 bytes, one byte less than 1,536,000
  // plus 512 KiB.
  ASSERT_EQ(1u, messages->texts.size());
  EXPECT_EQ("Cannot create snapshot: Not enough memory available", messages->texts[0]);
  // No disk holds this picture.
  EXPECT_FALSE(SF::HasRoomForScreenshot(path, 0xFFFFFFFFu, 0xFFFFFFFFu, ~0ull));
  // With the largest possible memory figure only the disk can be the reason. Four bytes for each
  // of these pixels would exceed 64 bits, so a size that wrapped round could look small enough to
  // fit.
  ASSERT_EQ(2u, messages->texts.size());
  EXPECT_NE(std::string::npos, messages->texts[1].find("Diskspace")) << messages->texts[1];
  rmdir(folder);
  SystemMessage::ClearObservers();
}

}  // namespace
