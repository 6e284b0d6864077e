/*
 * Carries out the action of a fired event: a script run, an MQTT publish or a screen change. The
 * script trigger also moves its script between loaded and unloaded: ComputeLoadMode chooses,
 * UpdateLoadState acts on the choice, and DoExecute updates first so that the state it branches on
 * is current. The other two keep no state between firings and reach their service through the
 * event's manager.
 */
#include "script/event/EventTrigger.h"

#include "script/EventManager.h"
#include "script/ScriptManagerAbs.h"
#include "script/event/Event.h"
#include "script/event/EventClock.h"
#include "script/event/EventEnvironmentAbs.h"
#include "script/event/MqttClientManagerAbs.h"

#include "utility/Log.h"

namespace {
const char* const kChannel = "EventTrigger";
}

ScriptTrigger::ScriptTrigger(ScriptManagerAbs* scripts, Event& event, uint16_t number, bool keyFlag,
                             uint16_t unloadDelaySeconds)
    : m_event(event),
      m_scripts(scripts),
      m_scriptIndex(number),
      m_keyFlag(keyFlag),
      m_unloadDelayMs(uint32_t(unloadDelaySeconds) * 1000u) {
  // A key trigger is given a call key, so its script index has to be looked up; without a script
  // manager the index is 0xFFFF.
  if (m_keyFlag) {
    m_callKey = number;
    m_scriptIndex = m_scripts ? m_scripts->GetKeyScriptIndex(number) : 0xFFFF;
  }
}

ScriptTrigger::~ScriptTrigger() {
  if (m_state == Loaded && m_scripts) m_scripts->UnsubscribeScriptTags(m_scriptIndex, &m_event);
  m_subscribed = false;
}

// The caller compares the answer with LoadMode, yet some paths return m_state. Loaded and
// KeepLoaded are both 1, Unloaded and Unload both 2, and Initial, 3, matches neither, so returning
// the state means no change. These numbers must stay aligned.
uint8_t ScriptTrigger::ComputeLoadMode() {
  if (m_event.GetRepeatSeconds() > m_event.GetCacheThreshold()) {
    m_loaded = false;
    return Unload;
  }
  if (m_event.IsRepeat() && m_event.IsEventDriven()) {
    if (m_event.GetLastFire() == 0) {
      m_loaded = false;
      return m_state;
    }
    // How long ago, as a distance that survives the counter's wrap.
    const uint32_t since = EventClock::Instance().TickMs() - m_event.GetLastFire();
    // A last firing at 0xFFFFFF00 and a tick of 0x100 give 512 ms, so a delay of one second has
    // not run out yet.
    if (since > m_unloadDelayMs) {
      m_loaded = false;
      return Unload;
    }
    m_loaded = m_state == Loaded;
    return m_state;
  }
  return KeepLoaded;
}

void ScriptTrigger::UpdateLoadState() {
  if (!m_scripts) return;
  const uint8_t mode = ComputeLoadMode();
  if (mode == Unload && (m_state == Loaded || m_state == Initial)) {
    if (m_subscribed && m_state == Loaded) {
      m_scripts->UnsubscribeScriptTags(m_scriptIndex, &m_event);
      m_scripts->UnsubscribeKeyTags(m_callKey);
      m_subscribed = false;
    }
    if (m_state == Loaded) m_loadResult = m_scripts->UnloadScript(m_scriptIndex);
    m_state = Unloaded;
  } else if (mode == KeepLoaded && (m_state == Unloaded || m_state == Initial)) {
    if (!m_subscribed) {
      if (m_event.GetType() != 0) m_scripts->PrepareScript(m_scriptIndex);
      m_scripts->SubscribeScriptTags(m_scriptIndex, &m_event);
      m_scripts->SubscribeKeyTags(m_callKey);
      m_subscribed = true;
    }
    m_state = Loaded;
    m_scripts->LoadScript(m_scriptIndex);
    m_loaded = true;
  }
}

// From Loaded an update can only unload, so the cycle itself never loads a script; that waits for
// OnStart or DoExecute.
void ScriptTrigger::OnCycle() {
  if (m_state == Loaded) UpdateLoadState();
}

void ScriptTrigger::DoExecute() {
  if (!m_scripts) return;
  const bool logging = KPN::Utility::IsLogEnabled(kq::Logger::Log::Test, kChannel);
  // The name is fetched only when it will be logged.
  const std::string name = logging ? m_scripts->GetScriptName(m_scriptIndex) : std::string();
  KPN_LOG(kq::Logger::Log::Test, kChannel) << "[MTSTART]: ScriptTrigger_DoExecute_" << name << "\n";
  UpdateLoadState();
  // Tag writes of a polled event's script are not the operator's.
  const bool polled = !m_event.IsEventDriven();
  EventEnvironmentAbs& environment = m_event.GetManager().GetEnvironment();
  const int32_t origin = polled ? environment.SetUserLogOrigin(1) : 0;
  if (m_state == Loaded) {
    if (!m_loadResult) m_loadResult = m_scripts->LoadScript(m_scriptIndex);
    if (m_keyFlag)
      m_scripts->RunLoadedKeyScript(m_callKey);
    else
      m_scripts->RunLoadedScript(m_scriptIndex);
  } else if (m_keyFlag) {
    m_scripts->RunKeyScript(m_callKey, false);
  } else {
    m_scripts->RunEventScript(m_scriptIndex, false);
  }
  KPN_LOG(kq::Logger::Log::Test, kChannel) << "[MTSTOP]: ScriptTrigger_DoExecute_" << name << "\n";
  // Restores the mode found before the run, so that later tag writes are counted as they were.
  if (polled) environment.SetUserLogOrigin(origin);
}

void SendMqttMessage::DoExecute() {
  KPN_LOG(kq::Logger::Log::Test, kChannel) << "[MTSTART]: SendMqttMessage_DoExecute_" << m_number << "\n";
  MqttClientManagerAbs* mqtt = m_event.GetManager().GetEnvironment().GetMqttClientManager();
  if (!mqtt) return;
  // A number outside the message table names no message.
  if (m_number < mqtt->GetOutgoingMessageCount()) mqtt->Publish(m_number);
  KPN_LOG(kq::Logger::Log::Test, kChannel) << "[MTSTOP]: SendMqttMessage_DoExecute_" << m_number << "\n";
}

void ScreenChangeTrigger::DoExecute() {
  KPN_LOG(kq::Logger::Log::Test, kChannel) << "[EventTrigger]: Triggered a screen change to " << m_screen << "\n";
  m_event.GetManager().GetEnvironment().ChangeScreen(m_screen);
}
