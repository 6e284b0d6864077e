// The runtime's calendar date and time record: time stamps of alarms,
// printing, trends, the user log, scripts and the date/time controls. It
// converts to and from sortable "linear seconds" (every month 31 days from
// 1997-01-01), formats and parses by a small token pattern, knows ISO weeks,
// and, as the GUI runner's system clock, sets the panel's clock component
// by component.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "utility/DateTimeSetting.h"

namespace KPN {
namespace Utility {

// Redrawn when the system clock changes (date/time controls).
class DateTimeDisplayObserver {
 public:
  virtual ~DateTimeDisplayObserver() = default;
  virtual void Redraw() = 0;
};

// Told when the system clock changes (time-triggered script events).
class DateTimeListener {
 public:
  virtual ~DateTimeListener() = default;
  virtual void OnClockChanged(int reason) = 0;
};

class DateTime {
 public:
  static constexpr uint32_t kSecondsPerYear = 32140800;
  static constexpr uint32_t kSecondsPerMonth = 2678400;
  static constexpr uint32_t kSecondsPerDay = 86400;
  static constexpr uint16_t kComponentCount = 255;

  // The current local time.
  DateTime();
  explicit DateTime(uint32_t linearSeconds);
  DateTime(uint8_t second, uint8_t minute, uint8_t hour, uint8_t day, uint8_t month, uint16_t year);
  explicit DateTime(const TimeFields& fields);
  DateTime(const DateTime& other) = default;
  DateTime& operator=(const DateTime& other) = default;
  virtual ~DateTime();

  uint32_t ToLinearSeconds() const;
  void SetFromFileTime(uint64_t milliseconds, bool toLocal);
  void ToMillisecondTime(uint64_t& milliseconds) const;
  void SetToNow();

  uint8_t IsoDayOfWeek() const;
  uint32_t DayNumber() const;
  uint32_t DayOfYear() const;
  uint32_t IsoWeek() const;
  static uint32_t IsoWeeksInYear(uint16_t year);

  std::string& Format(std::string& out, const std::string& pattern, bool noUsFormat) const;
  uint32_t Parse(const std::string& text, const std::string& pattern);
  uint32_t ParseUpdate(const std::string& text, const std::string& pattern);
  static bool ExtractField(const char* token, size_t width, const std::string& pattern, const std::string& text,
                           int& value);

  // Writes the record to the panel's clock; a refusal is raised as a system
  // message "Setting time failed: ...".
  void SetSystemClock();
  // Writes component n (0 ms .. 6 year, 7 daylight-saving switch, 8 US
  // format); sets the clock (not for 8) and notifies the observers.
  void SetComponent(uint16_t n, int32_t value);
  void NotifyObservers();
  void AddDisplayObserver(DateTimeDisplayObserver* observer) { m_displayObservers.insert(observer); }
  void RemoveDisplayObserver(DateTimeDisplayObserver* observer) { m_displayObservers.erase(observer); }
  void AddListener(DateTimeListener* listener) { m_listeners.insert(listener); }
  void RemoveListener(DateTimeListener* listener) { m_listeners.erase(listener); }
  // Fills the component tables of the system clock and takes the current time.
  void InitComponents();
  bool HasComponent(uint16_t n) const { return n < kComponentCount && m_setters[n] != nullptr; }
  uint16_t GetComponent(uint16_t n) const { return n < kComponentCount && m_getters[n] ? m_getters[n](*this) : 0; }
  uint16_t GetComponentMinimum(uint16_t n) const { return n < kComponentCount ? m_minimum[n] : 0; }
  uint16_t GetComponentMaximum(uint16_t n) const { return n < kComponentCount ? m_maximum[n] : 0; }

  bool IsUsFormat() const { return (m_flags & 0x08) != 0; }
  void SetUsFormat(bool on);
  static bool GetDefaultUsFormat();
  static void SetDefaultUsFormat(bool on);

  uint16_t milliseconds = 0;
  uint8_t second = 0, minute = 0, hour = 0, day = 1, month = 1;
  uint16_t year = 1997;
  uint8_t DayOfWeek() const { return m_flags & 0x07; }

 private:
  void SetDayOfWeek(uint8_t dow) { m_flags = static_cast<uint8_t>((m_flags & ~0x07) | (dow & 0x07)); }
  void TakeNow();
  void ShiftHours(int hours);

  // Plain functions on the record, so that a copy's tables act on the copy.
  typedef void (*Setter)(DateTime&, int32_t);
  typedef uint16_t (*Getter)(const DateTime&);
  Setter m_setters[kComponentCount] = {};
  Getter m_getters[kComponentCount] = {};
  uint16_t m_minimum[kComponentCount] = {};
  uint16_t m_maximum[kComponentCount] = {};
  uint8_t m_flags = 0;
  std::set<DateTimeDisplayObserver*> m_displayObservers;
  std::set<DateTimeListener*> m_listeners;
};

}  // namespace Utility
}  // namespace KPN
