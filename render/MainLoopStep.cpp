/*
 * Decides by elapsed time which periodic work is due whenever a model's step calls in; nothing
 * here waits. The time marks all start at construction, and the unsigned differences stay right
 * when the 32-bit clock wraps.
 */
#include "render/MainLoopStep.h"

namespace Ux {

MainLoopStep::MainLoopStep(HWND window, MainLoopServices& services) : m_services(services) {
  uint32_t now = services.GetMilliseconds();
  m_lastCycle = m_lastSecond = m_lastFiveSeconds = m_lastTenSeconds = now;
  // Posting a work item wakes this window.
  services.SetWorkQueueWindow(window);
}

uint32_t MainLoopStep::RunPeriodicService(uint32_t wait) {
  uint32_t interval = m_services.GetEventCycleTime();
  uint32_t now = m_services.GetMilliseconds();
  // Across a wrap, a mark of 0xFFFFFFF0 and a clock of 0x10 still give 32 ms.
  if (now - m_lastCycle >= interval) {
    m_services.EventCycle();
    m_lastCycle = now;
  }
  return interval < wait ? interval : wait;
}

void MainLoopStep::OneSecondTick() {
  uint32_t now = m_services.GetMilliseconds();
  uint32_t passed = now - m_lastSecond;
  if (passed < 1000) return;
  // Advance by whole seconds so the tick keeps its phase.
  m_lastSecond += passed - passed % 1000;
  // After a gap of 2300 ms the mark has moved by 2000, and this work runs once, not twice.
  m_services.RefreshClock();
  m_services.WriteUserLogIfDue();
  m_services.UpdateClockValues();
  if (now - m_lastFiveSeconds >= 5000) {
    m_lastFiveSeconds = now;
    m_services.RefreshSystemValues();
  }
}

void MainLoopStep::TenSecondTick() {
  uint32_t now = m_services.GetMilliseconds();
  if (now - m_lastTenSeconds < 10000) return;
  m_lastTenSeconds = now;
  m_services.StateTick(m_services.GetTickCount());
}

bool MainLoopStep::CheckFirstScreen() {
  if (!m_firstScreen && m_services.IsFirstScreenValueSet()) {
    m_firstScreen = true;
    m_services.EventNotify(0, 6, -1);
  }
  return m_firstScreen;
}

}  // namespace Ux
