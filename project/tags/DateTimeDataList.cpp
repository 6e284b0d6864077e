/*
 * Fills, checks and copies a stored seconds value through ClockEncoding, which turns clock fields
 * into seconds and back.
 */
#include "project/tags/DateTimeDataList.h"

#include "project/values/ClockEncoding.h"

bool DateTimeDataListSeconds::Update() {
  m_seconds.SetValue(ClockEncoding::ToSecondsSince1970(ClockEncoding::ReadClock()));
  return true;
}

bool DateTimeDataListSeconds::Check() const {
  const ClockEncoding::Fields f = ClockEncoding::FromSecondsSince1970(m_seconds.GetValue());
  // Month and day count from 1, so they alone need a lower bound.
  return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31 && f.hour <= 23 && f.minute <= 59 && f.second <= 59;
}

std::unique_ptr<DateTimeDataList> DateTimeDataListSeconds::Clone() const {
  std::unique_ptr<DateTimeDataListSeconds> copy(new DateTimeDataListSeconds());
  // The value goes into a Data object of the copy's own.
  copy->m_seconds.SetValue(m_seconds.GetValue());
  return std::unique_ptr<DateTimeDataList>(copy.release());
}
