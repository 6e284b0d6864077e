/*
 * Runs the full housekeeping without a wait cap, then the kit's wait; a held input lock skips the
 * first-screen check and the work after the wait.
 */
#include "render/ModelNoGUI.h"

namespace Ux {

ModelNoGUI::ModelNoGUI(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services)
    : ModelBase(window, services) {}

bool ModelNoGUI::WaitForMessage(guikit::Msg& msg, eC_UInt waitMs) {
  uint32_t wait = waitMs;
  if (!RunHousekeeping(wait, StepKind{true, 0, true})) return KitBlockingWait(msg, wait);
  m_step.CheckFirstScreen();
  const bool got = KitBlockingWait(msg, wait);
  RunWorkOfWake(got, msg);
  return got;
}

}  // namespace Ux
