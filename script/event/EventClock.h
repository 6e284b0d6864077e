// The one clock of the events and time conditions: the 32-bit millisecond
// tick (it wraps), UTC milliseconds since 1601 and, through the panel's
// clock, the local calendar. It follows the system unless a test has set
// it; a set clock stands still until it is stepped, and each set or step
// also moves the panel's clock offset, so that the runtime clock's refresh
// and every other reader of the local time see the same moment.
#pragma once

#include <cstdint>
#include <string>

class EventClock {
 public:
  static EventClock& Instance();

  uint32_t TickMs() const;
  uint64_t UtcMs() const;

  bool IsSet() const { return m_set; }
  // From now on the clock stands at this local time (and this tick) until
  // stepped; false for a date the calendar does not have.
  bool SetLocal(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second,
                uint32_t tick = 0);
  void SetUtcMs(uint64_t utcMs, uint32_t tick);
  // Moves a set clock on; nothing for the system clock.
  void Step(uint32_t ms);
  // Back to the system clock (and the panel's offset as it was).
  void Release();

  // The per-cycle step of a clock set from a text "YYYY-MM-DD hh:mm:ss"
  // optionally followed by ";<step ms>"; 0 when there is no step.
  uint32_t GetCycleStep() const { return m_cycleStep; }
  void SetCycleStep(uint32_t ms) { m_cycleStep = ms; }
  // False (clock unchanged) when the text is not of that form.
  bool SetFromText(const std::string& text);

 private:
  EventClock() = default;
  void ApplyOffset() const;

  bool m_set = false;
  uint64_t m_utcMs = 0;
  uint32_t m_tick = 0;
  uint32_t m_cycleStep = 0;
  int64_t m_savedOffset = 0;
};
