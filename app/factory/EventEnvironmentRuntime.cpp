/*
 * Answers the event system's questions about the running process by forwarding each call to the
 * project facade or to a process-wide instance. Those instances are looked up again at the time of
 * the call, so nothing here caches them. Where the GUI runner, screen manager, user log or web
 * server is absent, the call yields null, false or 0, or does nothing. Factory.cpp applies the
 * clock setting just before it builds the event manager with this environment.
 */
#include "app/factory/EventEnvironmentRuntime.h"

#include "project/ProjectAbs.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManager.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/keyboards/PopupContainer.h"
#include "script/event/Event.h"
#include "script/event/EventClock.h"
#include "userlog/UserLogger.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"
#include "web/WebServerInstance.h"

#include <cstdlib>

namespace Factory {

std::string EventEnvironmentRuntime::GetProjectFilePath() { return m_facade.GetProjectFilePath(); }

namespace {

WebInterface::ApiMqttServiceAbs* WebMqtt() {
  WebInterface::WebServerInstance* record = WebInterface::WebServerInstance::Get();
  WebInterface::ApiMqttServiceAbs* api = record ? record->apiMqttService.get() : nullptr;
  return api && api->HasMqttClient() ? api : nullptr;
}

}  // namespace

// The check holds only for this moment. The returned object looks the client up again itself, so
// if the client goes later, its count reads 0 and a publish is dropped.
MqttClientManagerAbs* EventEnvironmentRuntime::GetMqttClientManager() { return WebMqtt() ? &m_mqtt : nullptr; }

uint32_t EventEnvironmentRuntime::WebServerMqtt::GetOutgoingMessageCount() const {
  WebInterface::ApiMqttServiceAbs* api = WebMqtt();
  return api ? api->GetMqttMessageCount() : 0;
}

void EventEnvironmentRuntime::WebServerMqtt::Publish(uint32_t n) {
  if (WebInterface::ApiMqttServiceAbs* api = WebMqtt()) api->PublishMqttMessage(n);
}

ValueStoreAbs* EventEnvironmentRuntime::GetValueStore() { return ValueManager::Instance(); }

KPN::Utility::DateTime* EventEnvironmentRuntime::GetRuntimeClock() {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  return runner ? &runner->GetClock() : nullptr;
}

Value* EventEnvironmentRuntime::FindGateValue() { return m_facade.FindSystemValue(Event::kGateFunctionId); }

bool EventEnvironmentRuntime::IsScreenShown(uint16_t screen) {
  ScreenManager* screens = ScreenManager::Instance();
  if (!screens) return false;
  // Compared as signed 32-bit values, so a current id of -1 does not match screen 65535.
  if (screens->GetCurrentScreenId() == int32_t(screen)) return true;
  if (ScreenManager::Screen* second = screens->GetSlideInScreen())
    if (second->GetScreenId() == screen) return true;
  // The open pop-ups, the topmost first; one still waiting to be shown does not count.
  for (uint16_t i = screens->GetPopupCount(); i > 0; --i) {
    // The counter runs one above the index: with three pop-ups it reads 2, 1, 0, and the unsigned
    // value never wraps below zero.
    const ScreenManager::Popup* popup = screens->GetPopupAt(uint16_t(i - 1));
    if (popup && !popup->IsInvisible() && popup->GetScreenId() == screen) return true;
  }
  return false;
}

void EventEnvironmentRuntime::ChangeScreen(uint32_t screen) {
  ScreenManager* screens = ScreenManager::Instance();
  if (!screens) return;
  // Only the low 16 bits survive: 65541 becomes screen 5.
  const uint16_t id = static_cast<uint16_t>(screen);
  // A change already under way is not interrupted; the request is left with the screen manager as
  // pending.
  if (screens->IsChangeInProgress())
    screens->SetPendingChange(id, 0);
  else
    screens->ChangeScreen(id, 0, false, false);
}

// Returns the previous mode so that a caller can restore it with a second call. Without a log the
// result is 0, which looks the same as a previous mode of 0.
int32_t EventEnvironmentRuntime::SetUserLogOrigin(int32_t mode) {
  UL::UserLogger* log = UL::UserLogger::Instance();
  if (!log) return 0;
  const int32_t before = log->GetSuppression();
  log->SetSuppression(mode);
  return before;
}

void EventEnvironmentRuntime::SetClockFromEnvironment() {
  const char* text = std::getenv("KAVENO_EVENT_CLOCK");
  // An empty variable counts as unset, so it causes no warning.
  if (!text || !*text) return;
  if (EventClock::Instance().SetFromText(text))
    KPN_LOG(kq::Logger::Log::Info, "EventTrigger") << "Event clock set to " << text << "\n";
  else
    KPN_LOG(kq::Logger::Log::Warning, "EventTrigger") << "Event clock setting ignored: " << text << "\n";
}

}  // namespace Factory
