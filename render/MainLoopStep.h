// The housekeeping that every GUI model runs in its step: the periodic
// service, the one-, five- and ten-second tickers and the first-screen check.
#pragma once

#include "render/MainLoopServices.h"

#include <cstdint>

namespace Ux {

class MainLoopStep {
 public:
  MainLoopStep(HWND window, MainLoopServices& services);

  // Runs the event manager's cycle when its interval has passed; returns
  // the wait reduced to that interval.
  uint32_t RunPeriodicService(uint32_t wait);
  // One-second tick (clock, user log, date/time values; every fifth
  // second the system values).
  void OneSecondTick();
  // Ten-second tick (application-state store).
  void TenSecondTick();
  // True once the first screen is shown (then the event manager is told once).
  bool CheckFirstScreen();

 private:
  MainLoopServices& m_services;
  uint32_t m_lastCycle;
  uint32_t m_lastSecond;
  uint32_t m_lastFiveSeconds;
  uint32_t m_lastTenSeconds;
  bool m_firstScreen = false;
};

}  // namespace Ux
