// The main-loop step's services in a runtime process: the board driver's
// power-failure poll and the runtime's shutdown, the clock and system-value
// refreshes of the facade, the application state's tick, the GUI request
// list, the first-screen value, the backlight, the touch position and the
// inactivity timers of the GUI runner.
#pragma once

#include "render/MainLoopServices.h"

class ProjectAbs;
class Value;

namespace Factory {

class RuntimeMainLoopServices : public Ux::MainLoopServices {
 public:
  explicit RuntimeMainLoopServices(ProjectAbs& project) : m_project(project) {}

  bool QueryPowerFailure(bool& flag) override;
  void PowerFailureShutdown() override;

  void RefreshClock() override;
  void WriteUserLogIfDue() override;
  void UpdateClockValues() override;
  void RefreshSystemValues() override;
  void StateTick(uint32_t tick) override;

  // The event clock's tick; the event manager's cycle time and cycle.
  uint32_t GetMilliseconds() override;
  uint32_t GetEventCycleTime() override;
  void EventCycle() override;
  // The first screen is shown: the event manager is told.
  void EventNotify(int immediate, int kind, int parameter) override;
  void ProcessGuiRequests() override;
  bool IsFirstScreenValueSet() override;
  // One step of the screen loading in the background.
  bool ProcessNextLoad() override;

  bool IsBacklightOff() override;
  void SwitchBacklightOn() override;
  void SetTouchPosition(int x, int y) override;
  void UserActivity() override;

 private:
  ProjectAbs& m_project;
  Value* m_firstScreen = nullptr;
  bool m_firstScreenLooked = false;
  bool m_powerFailureSeen = false;
};

}  // namespace Factory
