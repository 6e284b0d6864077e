// Runs a function once after a delay, on the thread whose message loop
// dispatches the timer (the GUI thread), through thread timers; and the
// millisecond counter for time measurements.
#pragma once

#include "platform/wince/WinTypes.h"

#include <boost/function.hpp>

#include <cstdint>
#include <map>
#include <mutex>

namespace KPN {
namespace Utility {

class TimerRegistry {
 public:
  static TimerRegistry& Instance();

  // Returns the timer's identifier (0 when no timer could be set; the
  // function is not kept then).
  uint32_t Start(uint32_t delayMs, const boost::function<void()>& function);
  // An identifier that fired already or never existed changes nothing.
  void Cancel(uint32_t id);
  // No registered timer fires afterwards.
  void CancelAll();

  static void TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  // Kills the timer, forgets its entry, then runs its function, so that a
  // function may start a timer that gets the same identifier again.
  void Fire(HWND window, uint32_t id);

  size_t PendingCount() const;

 private:
  TimerRegistry() = default;
  mutable std::mutex m_lock;
  std::map<uint32_t, boost::function<void()> > m_functions;
};

// Milliseconds since the system started; wraps after about 49.7 days, so
// take durations as unsigned differences.
uint32_t GetMilliseconds();

}  // namespace Utility
}  // namespace KPN
