/*
 * Gives the events their time, either from the system or from a moment that was set. SetFromText
 * and SetLocal both end in SetUtcMs, which records the moment and moves the panel's clock offset
 * to match. Step advances tick and UTC time together and moves the offset again, and Release puts
 * the saved offset back.
 */
#include "script/event/EventClock.h"

#include "platform/wince/Time.h"
#include "utility/ClockTime.h"

#include <cstdio>

namespace {
constexpr uint64_t kFileTicksPerMs = 10000;
}

EventClock& EventClock::Instance() {
  static EventClock clock;
  return clock;
}

uint32_t EventClock::TickMs() const { return m_set ? m_tick : KPN::Utility::GetTickCount(); }

uint64_t EventClock::UtcMs() const { return m_set ? m_utcMs : wince::NowFileTime() / kFileTicksPerMs; }

bool EventClock::SetLocal(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second,
                          uint32_t tick) {
  SYSTEMTIME local = {};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = hour;
  local.wMinute = minute;
  local.wSecond = second;
  FILETIME localFile, utcFile;
  if (!SystemTimeToFileTime(&local, &localFile) || !LocalFileTimeToFileTime(&localFile, &utcFile)) return false;
  SetUtcMs(wince::FileTimeToU64(utcFile) / kFileTicksPerMs, tick);
  return true;
}

void EventClock::SetUtcMs(uint64_t utcMs, uint32_t tick) {
  // Only the first set saves the offset. A second set before Release would otherwise save an
  // offset written here, and the panel's own would be lost.
  if (!m_set) m_savedOffset = wince::GetClockOffsetMs();
  m_set = true;
  m_utcMs = utcMs;
  m_tick = tick;
  ApplyOffset();
}

void EventClock::Step(uint32_t ms) {
  if (!m_set) return;
  m_utcMs += ms;
  m_tick += ms;  // wraps like the system's counter
  ApplyOffset();
}

void EventClock::Release() {
  if (!m_set) return;
  m_set = false;
  m_cycleStep = 0;
  wince::SetClockOffsetMs(m_savedOffset);
}

bool EventClock::SetFromText(const std::string& text) {
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, step = 0;
  int used = 0;
  // %n is not counted in the result, so six means all date and time fields were read; used marks
  // where the optional step begins.
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) return false;
  const std::string rest = text.substr(static_cast<std::size_t>(used));
  if (!rest.empty() && std::sscanf(rest.c_str(), ";%u", &step) != 1) return false;
  // A coarse check: 30 February passes it and is refused by SystemTimeToFileTime in SetLocal,
  // before a member has changed.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1601 || y > 30827) return false;
  // The tick starts a minute before its wrap, which a run of any length then crosses.
  if (!SetLocal(uint16_t(y), uint8_t(mo), uint8_t(d), uint8_t(h), uint8_t(mi), uint8_t(s), 0xFFFF0000u)) return false;
  m_cycleStep = step;
  return true;
}

void EventClock::ApplyOffset() const {
  // The panel's clock is the real clock plus this offset.
  const int64_t real = static_cast<int64_t>((wince::NowFileTime() / kFileTicksPerMs)) - wince::GetClockOffsetMs();
  // With panel time 1000 and offset 200 the real time is 800, so a set moment of 5000 needs offset
  // 4200.
  wince::SetClockOffsetMs(static_cast<int64_t>(m_utcMs) - real);
}
