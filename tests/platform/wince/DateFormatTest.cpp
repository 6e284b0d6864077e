#include "platform/wince/DateFormat.h"
#include "platform/wince/ErrorText.h"
#include "platform/wince/LastError.h"
#include "platform/wince/LocalMemory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Date(const SYSTEMTIME& st, const char16_t* picture, DWORD flags = 0) {
  WCHAR buffer[100];
  const int n = GetDateFormatW(LOCALE_USER_DEFAULT, flags, &st, picture, buffer, 100);
  return n > 0 ? std::u16string(buffer) : u"<failed>";
}

std::u16string Time(const SYSTEMTIME& st, const char16_t* picture, DWORD flags = 0) {
  WCHAR buffer[100];
  const int n = GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &st, picture, buffer, 100);
  return n > 0 ? std::u16string(buffer) : u"<failed>";
}

const SYSTEMTIME kMorning{2024, 3, 0, 5, 9, 7, 9, 0};
const SYSTEMTIME kAfternoon{2024, 3, 0, 5, 14, 7, 9, 0};
const SYSTEMTIME kMidnight{2009, 11, 0, 23, 0, 5, 0, 0};

TEST(DateFormat, Pictures) {
  struct Case {
    SYSTEMTIME time;
    const char16_t* picture;
    const char16_t* text;
  } cases[] = {
      {kAfternoon, u"dd.MM.yyyy", u"05.03.2024"},
      {kAfternoon, u"d.M.yy", u"5.3.24"},
      {kAfternoon, u"ddd, MMM d yyyy", u"Tue, Mar 5 2024"},
      {kAfternoon, u"dddd MMMM", u"Tuesday March"},
      {kMidnight, u"y/yy/yyyy", u"9/09/2009"},
      {kAfternoon, u"'day' d 'o''clock'", u"day 5 o'clock"},
      {kAfternoon, nullptr, u"3/5/2024"},
      {kAfternoon, u"", u"3/5/2024"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::u16string(c.text), Date(c.time, c.picture));
  EXPECT_EQ(u"Tuesday, March 5, 2024", Date(kAfternoon, nullptr, DATE_LONGDATE));
}

TEST(TimeFormat, Pictures) {
  struct Case {
    SYSTEMTIME time;
    const char16_t* picture;
    DWORD flags;
    const char16_t* text;
  } cases[] = {
      {kAfternoon, u"HH.mm.ss", 0, u"14.07.09"},
      {kAfternoon, u"h:m:s tt", 0, u"2:7:9 PM"},
      {kMorning, u"hh:mm t", 0, u"09:07 A"},
      {kMidnight, u"h:mm tt", 0, u"12:05 AM"},
      {kMidnight, u"H:mm", 0, u"0:05"},
      {kAfternoon, nullptr, 0, u"2:07:09 PM"},
      {kAfternoon, u"HH:mm:ss", TIME_NOSECONDS, u"14:07"},
      {kAfternoon, u"h:mm:ss tt", TIME_FORCE24HOURFORMAT, u"14:07:09"},
      {kAfternoon, u"''", 0, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::u16string(c.text), Time(c.time, c.picture, c.flags));
}

TEST(DateFormat, BufferSizesAndInvalidInput) {
  WCHAR small[4];
  EXPECT_EQ(11, GetDateFormatW(LOCALE_USER_DEFAULT, 0, &kAfternoon, u"dd.MM.yyyy", nullptr, 0));
  EXPECT_EQ(0, GetDateFormatW(LOCALE_USER_DEFAULT, 0, &kAfternoon, u"dd.MM.yyyy", small, 4));
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
  const SYSTEMTIME badDate{2023, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_EQ(u"<failed>", Date(badDate, u"dd"));
  const SYSTEMTIME badTime{2023, 2, 0, 3, 24, 0, 0, 0};
  EXPECT_EQ(u"<failed>", Time(badTime, u"HH"));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
  WCHAR now[100];
  EXPECT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, u"yyyy", now, 100), 0);
}

TEST(ErrorTexts, SystemTextsWithLineEnd) {
  LPWSTR text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  ASSERT_NE(0u, n);
  EXPECT_EQ(u"The system cannot find the file specified.\r\n", std::u16string(text, n));
  EXPECT_EQ(nullptr, LocalFree(text));

  WCHAR buffer[8];
  EXPECT_EQ(0u, FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 8, nullptr));
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
  EXPECT_EQ(0u, FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0xDEAD, 0,
                               reinterpret_cast<LPWSTR>(&text), 0, nullptr));
  EXPECT_EQ(ERROR_MR_MID_NOT_FOUND, GetLastError());
}

TEST(LocalMemory, ZeroInitialisedBlocks) {
  unsigned char* block = static_cast<unsigned char*>(LocalAlloc(LPTR, 64));
  ASSERT_NE(nullptr, block);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(0, block[i]);
  EXPECT_EQ(nullptr, LocalFree(block));
  HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
  EXPECT_NE(nullptr, empty);
  LocalFree(empty);
}

}  // namespace
