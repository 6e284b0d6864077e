#include "render/ModelNoGUI.h"

namespace Ux {

ModelNoGUI::ModelNoGUI(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services)
    : ModelBase(window, services) {}

bool ModelNoGUI::WaitForMessage(guikit::Msg& msg, eC_UInt waitMs) {
    uint32_t wait = waitMs;
    bool powerFailure = false;
    if (m_services.QueryPowerFailure(powerFailure) && powerFailure) m_services.PowerFailureShutdown();
    if (wait < 50 && !HasWindowMessage()) m_services.Sleep(1);
    wait = m_step.RunPeriodicService(wait);
    if (m_lockCount != 0) {
        RemoveMouseMessages();
        return KitBlockingWait(msg, wait);
    }
    m_step.OneSecondTick();
    m_step.TenSecondTick();
    m_services.ProcessGuiRequests();
    m_services.ProcessPendingWork();
    m_step.CheckFirstScreen();
    return KitBlockingWait(msg, wait);
}

} // namespace Ux
