/*
 * Reads the system clock and recomputes the linear time only when the whole second differs from
 * the remembered one.
 */
#include "alarm/PanelSeconds.h"

#include "device/DateTime.h"
#include "platform/wince/Time.h"

namespace Alarm {

std::uint32_t PanelSeconds::operator()() const {
  FILETIME utc;
  GetSystemTimeAsFileTime(&utc);
  const std::uint64_t ticks = (std::uint64_t(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
  // FILETIME counts 100 ns ticks, so 10000000 make a second.
  const std::uint64_t second = ticks / 10000000u;
  // Testing for a difference, not for a later second, also catches a clock set back. The initial
  // all-ones value matches no quotient, so the first call computes.
  if (second != m_second) {
    // The calendar time of this very reading, as the panel clock gives it.
    FILETIME local;
    SYSTEMTIME t;
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &t);
    m_linear = KPN::Utility::DateTime(static_cast<std::uint8_t>(t.wSecond), static_cast<std::uint8_t>(t.wMinute),
                                      static_cast<std::uint8_t>(t.wHour), static_cast<std::uint8_t>(t.wDay),
                                      static_cast<std::uint8_t>(t.wMonth), t.wYear)
                   .ToLinearSeconds();
    m_second = second;
  }
  return m_linear;
}

}  // namespace Alarm
