#include "app/factory/HandshakeServices.h"

#include "alarm/ServiceAbs.h"
#include "device/Touchscreen.h"
#include "project/ProjectAbs.h"
#include "recipe/PlcRecipeLoaderAbs.h"
#include "screen/ScreenChangerAbs.h"
#include "render/SpecialFunctionsAbs.h"
#include "utility/Log.h"

namespace Factory {

HandshakeServices::HandshakeServices(const std::shared_ptr<ScreenChangerAbs>& screens,
                                     const std::shared_ptr<Recipe::PlcRecipeLoaderAbs>& recipes,
                                     const std::shared_ptr<SF::SpecialFunctionsAbs>& functions)
    : m_screens(screens), m_recipes(recipes), m_functions(functions) {}

HandshakeServices::~HandshakeServices() = default;

void HandshakeServices::Bind(ProjectAbs* environment, const std::shared_ptr<SF::SpecialFunctionsAbs>& functions) {
  {
    std::lock_guard<std::mutex> guard(m_functionsLock);
    m_boundFunctions = functions;
  }
  m_environment = environment;
  if (!m_environment) {
    // The touch service goes with the environment; a lock it held is
    // its own to end.
    m_touchLocked = false;
    return;
  }
  KPN_LOG(kq::Logger::Log::Debug, "tag") << "Control/status requests reach the runtime environment\n";
  ApplyTouchLock();
}

void HandshakeServices::ChangeScreen(std::uint16_t screenId, const boost::function<void()>& completion) {
  m_screens->ChangeScreen(screenId, completion);
}

bool HandshakeServices::LoadRecipe(std::uint16_t recipeNumber, std::uint16_t entry,
                                   const boost::function<void()>& completion) {
  return m_recipes->LoadRecipe(recipeNumber, entry, completion);
}

void HandshakeServices::ExecuteSpecialFunction(std::uint16_t id, std::uint16_t parameter1, std::uint16_t parameter2,
                                               bool flag, const boost::function<void()>& completion) {
  std::shared_ptr<SF::SpecialFunctionsAbs> functions;
  {
    std::lock_guard<std::mutex> guard(m_functionsLock);
    functions = m_boundFunctions ? m_boundFunctions : m_functions;
  }
  functions->ExecuteFromPlc(id, SF::Param(SF::Param::Kind16, parameter1), SF::Param(SF::Param::Kind16, parameter2),
                            flag ? 1 : 0, completion);
}

void HandshakeServices::RefreshAlarms() {
  Alarm::ServiceAbs* alarms = m_environment ? m_environment->GetAlarmService() : nullptr;
  if (!alarms) return;
  alarms->Refresh(0, 0);
  alarms->UpdateIndicators();
  KPN_LOG(kq::Logger::Log::Debug, "Alarm") << "Alarms refreshed after the error refresh\n";
}

void HandshakeServices::SetTouchLocked(bool locked) {
  m_touchLockWanted = locked;
  ApplyTouchLock();
}

void HandshakeServices::ApplyTouchLock() {
  KPN::Touch::Touchscreen* touch = m_environment ? m_environment->GetTouchService() : nullptr;
  if (!touch || m_touchLocked == m_touchLockWanted) return;
  // The touch service reports a failed switch itself; the PLC's next
  // edge tries again.
  m_touchLocked = m_touchLockWanted;
  if (m_touchLocked)
    touch->Disable();
  else
    touch->Enable();
  KPN_LOG(kq::Logger::Log::Debug, "Touchscreen")
      << (m_touchLocked ? "Touch locked by the PLC\n" : "Touch unlocked by the PLC\n");
}

}  // namespace Factory
