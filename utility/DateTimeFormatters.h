// Time-axis labels of trend graphs: a millisecond time shown in local time in
// one of the graph time formats.
#pragma once

#include "utility/LabelFormatter.h"

namespace KPN {
namespace Utility {

// The common work of the date and time labels; each layout is one class below.
class DateTimeLabelFormatter : public LabelFormatterBase {
 public:
  enum class Layout { HMS, HM, DMYY, DMYYHM, DMYYHMS, DMYYYY, DMYYYYHM, DMYYYYHMS, YYMMDD };

  const std::string& Format(const void* axisValue) override;

 protected:
  // The option picks the separator: ':' or '.' before the seconds, '-' or
  // '/' between the date fields of YYMMDD.
  DateTimeLabelFormatter(Layout layout, bool option);

 private:
  Layout m_layout;
  bool m_option;
};

// "hh:mm:ss" (option true) or "hh:mm.ss".
class TimeFormatterHMS : public DateTimeLabelFormatter {
 public:
  explicit TimeFormatterHMS(bool option) : DateTimeLabelFormatter(Layout::HMS, option) {}
};

// "hh:mm".
class TimeFormatterHM : public DateTimeLabelFormatter {
 public:
  TimeFormatterHM() : DateTimeLabelFormatter(Layout::HM, true) {}
};

// "DD.MM.YY".
class DateFormatterDMYY : public DateTimeLabelFormatter {
 public:
  DateFormatterDMYY() : DateTimeLabelFormatter(Layout::DMYY, true) {}
};

// "DD.MM.YY hh:mm".
class DateTimeFormatterDMYYHM : public DateTimeLabelFormatter {
 public:
  DateTimeFormatterDMYYHM() : DateTimeLabelFormatter(Layout::DMYYHM, true) {}
};

// "DD.MM.YY hh:mm:ss" (option true) or "DD.MM.YY hh:mm.ss".
class DateTimeFormatterDMYYHMS : public DateTimeLabelFormatter {
 public:
  explicit DateTimeFormatterDMYYHMS(bool option) : DateTimeLabelFormatter(Layout::DMYYHMS, option) {}
};

// "DD.MM.YYYY".
class DateFormatterDMYYYY : public DateTimeLabelFormatter {
 public:
  DateFormatterDMYYYY() : DateTimeLabelFormatter(Layout::DMYYYY, true) {}
};

// "DD.MM.YYYY hh:mm".
class DateTimeFormatterDMYYYYHM : public DateTimeLabelFormatter {
 public:
  DateTimeFormatterDMYYYYHM() : DateTimeLabelFormatter(Layout::DMYYYYHM, true) {}
};

// "DD.MM.YYYY hh:mm:ss" (option true) or "DD.MM.YYYY hh:mm.ss".
class DateTimeFormatterDMYYYYHMS : public DateTimeLabelFormatter {
 public:
  explicit DateTimeFormatterDMYYYYHMS(bool option) : DateTimeLabelFormatter(Layout::DMYYYYHMS, option) {}
};

// "YY-MM-DD" (option true) or "YY/MM/DD".
class DateFormatterYYMMDD : public DateTimeLabelFormatter {
 public:
  explicit DateFormatterYYMMDD(bool option) : DateTimeLabelFormatter(Layout::YYMMDD, option) {}
};

}  // namespace Utility
}  // namespace KPN
