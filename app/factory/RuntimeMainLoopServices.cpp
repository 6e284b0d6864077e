#include "app/factory/RuntimeMainLoopServices.h"

#include "project/tags/SystemValueIds.h"
#include "screen/ScreenManager.h"
#include "screen/resource/Manager.h"

#include "device/GuiRequestList.h"
#include "device/Hwapi.h"
#include "device/Touchscreen.h"
#include "project/ProjectAbs.h"
#include "project/config/ConfigAbs.h"
#include "project/tags/TagRuntimeData.h"
#include "project/values/Value.h"
#include "render/RunnerGUIImpl.h"
#include "screen/WindowState.h"
#include "script/EventManager.h"
#include "script/event/EventClock.h"
#include "userlog/UserLogger.h"
#include "utility/Log.h"

namespace Factory {

namespace {
const char* const kChannel = "MainLoop";
}

bool RuntimeMainLoopServices::QueryPowerFailure(bool& flag) {
  uint8_t pending = 0;
  flag = false;
  if (HWAPI_BoardPollEvent(&pending) != HWAPI_Success) return false;
  flag = pending != 0;
  return true;
}

void RuntimeMainLoopServices::PowerFailureShutdown() {
  // The flag may be seen again before the main loop has ended.
  if (m_powerFailureSeen) return;
  m_powerFailureSeen = true;
  KPN_LOG(kq::Logger::Log::Info, kChannel) << "Power failure: shutting down\n";
  Wnd::WindowState::Instance().Shutdown();
}

void RuntimeMainLoopServices::RefreshClock() {
  if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) runner->RefreshClock();
}

void RuntimeMainLoopServices::WriteUserLogIfDue() {
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->FlushIfDue(false);
}

void RuntimeMainLoopServices::UpdateClockValues() {
  // The date and time that the communications exchange with their PLCs.
  KPN::DeSer::Tag::TagRuntimeData& data = m_project.GetTagRuntimeData();
  for (uint8_t index = 0; index < m_project.GetCommunicationCount(); ++index) {
    DateTimeSlot& slot = data.GetDateTimeSlot(index);
    if (slot.current) slot.current->Update();
  }
  // The time the runtime has run.
  if (Value* uptime = m_project.FindSystemValue(SystemValueId::Uptime)) {
    m_project.UpdateUptime();
    KPN_LOG(kq::Logger::Log::Debug4, kChannel) << "Clock values: uptime " << uptime->AsUInt64() << "\n";
  }
}

void RuntimeMainLoopServices::RefreshSystemValues() {
  // Free disk space, available memory and the heap in use.
  m_project.RefreshSystemValueGroup();
}

void RuntimeMainLoopServices::StateTick(uint32_t) {
  if (ConfigAbs* config = m_project.GetConfiguration()) config->SaveIfModified();
}

void RuntimeMainLoopServices::EventNotify(int immediate, int kind, int parameter) {
  if (EventManagerAbs* events = m_project.GetEventManager())
    events->Notify(immediate != 0, static_cast<uint8_t>(kind), static_cast<uint32_t>(parameter));
}

uint32_t RuntimeMainLoopServices::GetMilliseconds() { return EventClock::Instance().TickMs(); }

uint32_t RuntimeMainLoopServices::GetEventCycleTime() {
  // Until a project is read the manager answers its default.
  const EventManagerAbs* events = m_project.GetEventManager();
  return events ? events->GetCycleTime() : EventManager::kDefaultCycleTime;
}

void RuntimeMainLoopServices::EventCycle() {
  // A clock that a test set moves on by its step at each cycle.
  EventClock& clock = EventClock::Instance();
  if (clock.IsSet()) clock.Step(clock.GetCycleStep());
  if (EventManagerAbs* events = m_project.GetEventManager()) events->Cycle();
}

void RuntimeMainLoopServices::ProcessGuiRequests() {
  if (KPN::Utility::GuiRequestList* requests = m_project.GetGuiRequestList()) requests->ProcessPending();
}

bool RuntimeMainLoopServices::ProcessNextLoad() {
  // Screens load only for a screen manager that shows them.
  return ScreenManager::Instance() && Resource::Manager::Instance().ProcessNextLoad();
}

bool RuntimeMainLoopServices::IsFirstScreenValueSet() {
  if (!m_firstScreenLooked) {
    m_firstScreenLooked = true;
    m_firstScreen = m_project.FindSystemValue(112);
  }
  return m_firstScreen && m_firstScreen->AsBool();
}

bool RuntimeMainLoopServices::IsBacklightOff() {
  KPN::Touch::Touchscreen* touch = m_project.GetTouchService();
  return touch && touch->IsBacklightOff();
}

void RuntimeMainLoopServices::SwitchBacklightOn() {
  if (KPN::Touch::Touchscreen* touch = m_project.GetTouchService()) touch->SwitchBacklightOn();
}

void RuntimeMainLoopServices::SetTouchPosition(int x, int y) {
  try {
    // No position (-1) is shown as all ones.
    m_project.SetPointerPositionValues(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  } catch (const std::logic_error&) {
    // A project without the position values.
  }
}

void RuntimeMainLoopServices::UserActivity() { m_project.ResetInactivityTimers(); }

}  // namespace Factory
