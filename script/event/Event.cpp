#include "script/event/Event.h"

#include "script/EventManager.h"
#include "script/ScriptManagerAbs.h"
#include "script/event/EventClock.h"
#include "script/event/EventEnvironmentAbs.h"

#include "device/DateTime.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "tags/store/TagSubscriber.h"
#include "utility/Log.h"

#include "platform/comm/DataModel/DataAbs.h"

#include <cstdio>

using KPN::DeSer::U16At;

Event::Event(EventManager& manager, const uint8_t* header, const std::vector<TriggerDefinition>& definitions,
             const std::vector<uint32_t>& triggerIndices, const EventRecordHeader& head)
    : m_manager(manager),
      m_intervalParameter(head.intervalParameter),
      m_cacheThreshold(U16At(header, 400)),
      m_repeat((head.flags & FlagRepeat) != 0),
      m_gated((head.flags & FlagGated) != 0),
      m_delayFirst((head.flags & FlagDelayFirst) != 0),
      m_intervalFromTag((head.flags & FlagIntervalFromTag) != 0),
      m_intervalInMinutes((head.flags & FlagIntervalInMinutes) != 0) {
  if (m_intervalFromTag) m_intervalValue = LookUp(m_intervalParameter);
  AttachValue(m_intervalValue);
  const uint16_t unloadDelay = U16At(header, 422);
  for (uint32_t index : triggerIndices) {
    const uint16_t i = uint16_t(index & 0xFFFF);
    if (i >= definitions.size()) continue;
    const TriggerDefinition& d = definitions[i];
    switch (d.kind) {
      case EventTriggerKind::ScreenChange:
        m_triggers.emplace_back(new ScreenChangeTrigger(*this, d.PayloadU32()));
        break;
      case EventTriggerKind::MqttMessage: m_triggers.emplace_back(new SendMqttMessage(*this, d.PayloadU32())); break;
      case EventTriggerKind::Script:
        m_triggers.emplace_back(new ScriptTrigger(manager.GetScriptManager(), *this, U16At(d.payload, 0),
                                                  (d.payload[2] & 0x01) != 0, unloadDelay));
        break;
      default: break;
    }
  }
}

Event::~Event() {
  DetachValue(m_intervalValue);
  // Script triggers unsubscribe this observer while it is still whole.
  m_triggers.clear();
}

Value* Event::LookUp(uint32_t tagId) const {
  ValueStoreAbs* store = m_manager.GetEnvironment().GetValueStore();
  return store ? store->GetValue(tagId) : nullptr;
}

DataModel::DataAbs* Event::DataOf(Value* value) { return value ? value->GetData() : nullptr; }

void Event::AttachValue(Value* value) {
  if (!value) return;
  if (DataModel::DataAbs* data = value->GetData()) data->AddObserver(this);
  // The runtime keeps its system values current itself.
  if (!value->IsSystemValue()) TagSubscriber::Instance().Subscribe(value);
}

void Event::DetachValue(Value* value) {
  if (!value) return;
  if (DataModel::DataAbs* data = value->GetData()) data->RemoveObserver(this);
  if (!value->IsSystemValue()) TagSubscriber::Instance().Unsubscribe(value);
}

bool Event::IsOwnValue(DataModel::DataAbs* data) { return data && data == DataOf(m_intervalValue); }

uint32_t Event::GetRepeatSeconds() const {
  uint32_t seconds = m_intervalParameter;
  if (m_intervalFromTag) {
    Value* value = LookUp(m_intervalParameter);
    seconds = value ? value->GetUInt32() : 0;
  }
  return m_intervalInMinutes ? seconds * 60 : seconds;
}

void Event::CheckCycle(bool force) {
  bool cond = false;
  if (!force && IsEventDriven()) {
    for (auto& trigger : m_triggers) trigger->OnCycle();
    if (!m_pending) return;
    cond = Evaluate();
    m_pending = false;
  }
  if (m_everyCycle) {
    cond = Evaluate();
    if (!cond) m_lastState = false;
  }
  bool fireStep = true;
  if (m_repeat) {
    const uint32_t now = EventClock::Instance().TickMs();
    if (m_lastState) {
      const uint32_t period = GetRepeatSeconds() * 1000u;
      if (period != 0) {
        const uint32_t due = m_phase + period;
        // Compared as a signed distance, so the counter's wrap
        // does not make a due time look far away.
        if (static_cast<int32_t>(now - due) < 0) return;
        uint32_t late = now - due;
        if (late > period) late = 0;
        m_phase = now - late;
      }
      m_lastFire = now;
    } else {
      m_phase = now;
      if (m_delayFirst) fireStep = false;
    }
  }
  if (fireStep) {
    if (!m_everyCycle) cond = Evaluate();
    if (cond) Fire();
  }
  m_lastState = m_repeat ? cond : false;
}

void Event::OnNotify(uint8_t kind, uint32_t parameter) {
  if (IsEventDriven() && kind == m_type && GetNotifyParameter() == parameter) Fire();
}

void Event::OnTagChanged(DataModel::DataAbs* data) {
  if (!IsOwnValue(data)) return;
  const bool cond = Evaluate();
  for (auto& trigger : m_triggers) trigger->OnStart();
  if (cond) {
    Fire();
    m_phase = m_lastFire = EventClock::Instance().TickMs();
  }
  m_lastState = m_repeat ? cond : false;
}

void Event::ResetRepeatTimer() {
  m_phase = 0;
  m_lastFire = EventClock::Instance().TickMs();
}

bool Event::IsGateOpen() {
  // A gate value that is not there keeps the gate closed; it is looked
  // for again at the next firing.
  if (!m_gate) m_gate = m_manager.GetEnvironment().FindGateValue();
  return m_gate && m_gate->GetBool();
}

void Event::Fire() {
  KPN::Utility::DateTime* clock = m_manager.GetEnvironment().GetRuntimeClock();
  if (!clock) return;
  if (m_gated) {
    if (!m_gateOpen) m_gateOpen = IsGateOpen();
    if (!m_gateOpen) return;
  }
  if (KPN::Utility::IsLogEnabled(kq::Logger::Log::Debug, "EventTrigger")) {
    char when[32];
    std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", clock->year, clock->month, clock->day,
                  clock->hour, clock->minute, clock->second);
    KPN_LOG(kq::Logger::Log::Debug, "EventTrigger") << "Event of type " << unsigned(m_type) << " fires at " << when
                                                    << " tick " << EventClock::Instance().TickMs() << "\n";
  }
  for (auto& trigger : m_triggers) trigger->DoExecute();
}

void Event::StartTriggers() {
  for (auto& trigger : m_triggers) trigger->OnStart();
}

void Event::StopTriggers() {
  for (auto& trigger : m_triggers) trigger->OnStop();
}
