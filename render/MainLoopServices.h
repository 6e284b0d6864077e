// What the main-loop step and the gesture recogniser call on the rest of the
// runtime: clock, power-failure flag, event manager, tickers, GUI requests,
// work queue, first screen, background loading, backlight, touch position
// and user activity. The module factory binds it to the real services; this
// base uses the system clock and the process's work queue and is otherwise
// the null binding (nothing to do, no power failure, no loading).
#pragma once

#include "platform/wince/WinTypes.h"

#include <cstdint>
#include <string>

namespace Ux {

class MainLoopServices {
 public:
  virtual ~MainLoopServices() = default;

  // Millisecond clocks (wrapping at 32 bits).
  virtual uint32_t GetMilliseconds();
  virtual uint32_t GetTickCount() { return GetMilliseconds(); }
  virtual void Sleep(uint32_t ms);

  // Board driver's power-failure flag; false when the query fails.
  virtual bool QueryPowerFailure(bool& flag) {
    flag = false;
    return false;
  }
  virtual void PowerFailureShutdown() {}

  // Periodic service (event manager).
  virtual uint32_t GetEventCycleTime() { return 0xFFFFFFFFu; }
  virtual void EventCycle() {}
  virtual void EventNotify(int, int, int) {}

  // One-, five- and ten-second work.
  virtual void RefreshClock() {}
  virtual void WriteUserLogIfDue() {}
  virtual void UpdateClockValues() {}
  virtual void RefreshSystemValues() {}
  virtual void StateTick(uint32_t) {}

  // Pending GUI requests (when the screen manager is ready).
  virtual void ProcessGuiRequests() {}
  // The work queue: drain it; tell it the window that a post wakes.
  virtual void ProcessPendingWork();
  virtual void SetWorkQueueWindow(HWND window);

  // First-screen system value; background loading step (true when
  // loading work remains); start-up loading setting.
  virtual bool IsFirstScreenValueSet() { return true; }
  virtual bool ProcessNextLoad() { return false; }
  virtual bool GetStartupLoading() { return false; }

  // Backlight and touch.
  virtual bool IsBacklightOff() { return false; }
  virtual void SwitchBacklightOn() {}
  virtual void SetTouchPosition(int, int) {}
  virtual uint32_t GetGestureRepeatTime() { return 500; }
  virtual uint32_t GetGestureHoldTime() { return 500; }
  // Restarts the inactivity timers.
  virtual void UserActivity() {}
  // A log line (level by number: Error 0 .. Debug 4) on a channel.
  virtual void Log(int level, const char* channel, const std::string& text);
};

}  // namespace Ux
