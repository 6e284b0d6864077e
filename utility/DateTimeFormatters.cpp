#include "utility/DateTimeFormatters.h"

#include <cstdio>

#include "utility/DateTimeSetting.h"

namespace KPN {
namespace Utility {
namespace {

size_t TextLength(DateTimeLabelFormatter::Layout layout) {
  using L = DateTimeLabelFormatter::Layout;
  switch (layout) {
    case L::HMS: return 8;
    case L::HM: return 5;
    case L::DMYY: return 8;
    case L::DMYYHM: return 14;
    case L::DMYYHMS: return 17;
    case L::DMYYYY: return 10;
    case L::DMYYYYHM: return 16;
    case L::DMYYYYHMS: return 19;
    case L::YYMMDD: return 8;
  }
  return 19;
}

}  // namespace

DateTimeLabelFormatter::DateTimeLabelFormatter(Layout layout, bool option)
    : LabelFormatterBase(TextLength(layout) + 1), m_layout(layout), m_option(option) {}

const std::string& DateTimeLabelFormatter::Format(const void* axisValue) {
  TimeFields t;
  FileTimeToFields(ReadMilliseconds(axisValue), t, true);
  const unsigned yy = t.year % 100;
  const char secondSeparator = m_option ? ':' : '.';
  const char dateSeparator = m_option ? '-' : '/';
  // Room for the longest layout; fields beyond their width (a year past
  // 9999) are cut rather than overflowing.
  char buffer[32];
  switch (m_layout) {
    case Layout::HMS:
      std::snprintf(buffer, sizeof buffer, "%02u:%02u%c%02u", t.hour, t.minute, secondSeparator, t.second);
      break;
    case Layout::HM: std::snprintf(buffer, sizeof buffer, "%02u:%02u", t.hour, t.minute); break;
    case Layout::DMYY: std::snprintf(buffer, sizeof buffer, "%02u.%02u.%02u", t.day, t.month, yy); break;
    case Layout::DMYYHM:
      std::snprintf(buffer, sizeof buffer, "%02u.%02u.%02u %02u:%02u", t.day, t.month, yy, t.hour, t.minute);
      break;
    case Layout::DMYYHMS:
      std::snprintf(buffer, sizeof buffer, "%02u.%02u.%02u %02u:%02u%c%02u", t.day, t.month, yy, t.hour, t.minute,
                    secondSeparator, t.second);
      break;
    case Layout::DMYYYY:
      std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04u", t.day, t.month, unsigned(t.year));
      break;
    case Layout::DMYYYYHM:
      std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04u %02u:%02u", t.day, t.month, unsigned(t.year), t.hour,
                    t.minute);
      break;
    case Layout::DMYYYYHMS:
      std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04u %02u:%02u%c%02u", t.day, t.month, unsigned(t.year), t.hour,
                    t.minute, secondSeparator, t.second);
      break;
    case Layout::YYMMDD:
      std::snprintf(buffer, sizeof buffer, "%02u%c%02u%c%02u", yy, dateSeparator, t.month, dateSeparator, t.day);
      break;
  }
  m_text.assign(buffer);
  return m_text;
}

}  // namespace Utility
}  // namespace KPN
