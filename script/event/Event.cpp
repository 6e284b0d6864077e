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
    : manager_(manager), intervalParameter_(head.intervalParameter), cacheThreshold_(U16At(header, 400)),
      repeat_((head.flags & FlagRepeat) != 0), gated_((head.flags & FlagGated) != 0),
      delayFirst_((head.flags & FlagDelayFirst) != 0), intervalFromTag_((head.flags & FlagIntervalFromTag) != 0),
      intervalInMinutes_((head.flags & FlagIntervalInMinutes) != 0)
{
    if (intervalFromTag_)
        intervalValue_ = LookUp(intervalParameter_);
    AttachValue(intervalValue_);
    const uint16_t unloadDelay = U16At(header, 422);
    for (uint32_t index : triggerIndices) {
        const uint16_t i = uint16_t(index & 0xFFFF);
        if (i >= definitions.size())
            continue;
        const TriggerDefinition& d = definitions[i];
        switch (d.kind) {
        case EventTriggerKind::ScreenChange:
            triggers_.emplace_back(new ScreenChangeTrigger(*this, d.PayloadU32()));
            break;
        case EventTriggerKind::MqttMessage:
            triggers_.emplace_back(new SendMqttMessage(*this, d.PayloadU32()));
            break;
        case EventTriggerKind::Script:
            triggers_.emplace_back(new ScriptTrigger(manager.GetScriptManager(), *this,
                                                     U16At(d.payload, 0),
                                                     (d.payload[2] & 0x01) != 0, unloadDelay));
            break;
        default:
            break;
        }
    }
}

Event::~Event()
{
    DetachValue(intervalValue_);
    // Script triggers unsubscribe this observer while it is still whole.
    triggers_.clear();
}

Value* Event::LookUp(uint32_t tagId) const
{
    ValueStoreAbs* store = manager_.GetEnvironment().GetValueStore();
    return store ? store->GetValue(tagId) : nullptr;
}

DataModel::DataAbs* Event::DataOf(Value* value) { return value ? value->GetData() : nullptr; }

void Event::AttachValue(Value* value)
{
    if (!value)
        return;
    if (DataModel::DataAbs* data = value->GetData())
        data->AddObserver(this);
    // The runtime keeps its system values current itself.
    if (!value->IsSystemValue())
        TagSubscriber::Instance().Subscribe(value);
}

void Event::DetachValue(Value* value)
{
    if (!value)
        return;
    if (DataModel::DataAbs* data = value->GetData())
        data->RemoveObserver(this);
    if (!value->IsSystemValue())
        TagSubscriber::Instance().Unsubscribe(value);
}

bool Event::IsOwnValue(DataModel::DataAbs* data) { return data && data == DataOf(intervalValue_); }

uint32_t Event::GetRepeatSeconds() const
{
    uint32_t seconds = intervalParameter_;
    if (intervalFromTag_) {
        Value* value = LookUp(intervalParameter_);
        seconds = value ? value->GetUInt32() : 0;
    }
    return intervalInMinutes_ ? seconds * 60 : seconds;
}

void Event::CheckCycle(bool force)
{
    bool cond = false;
    if (!force && IsEventDriven()) {
        for (auto& trigger : triggers_)
            trigger->OnCycle();
        if (!pending_)
            return;
        cond = Evaluate();
        pending_ = false;
    }
    if (everyCycle_) {
        cond = Evaluate();
        if (!cond)
            lastState_ = false;
    }
    bool fireStep = true;
    if (repeat_) {
        const uint32_t now = EventClock::Instance().TickMs();
        if (lastState_) {
            const uint32_t period = GetRepeatSeconds() * 1000u;
            if (period != 0) {
                const uint32_t due = phase_ + period;
                // Compared as a signed distance, so the counter's wrap
                // does not make a due time look far away.
                if (static_cast<int32_t>(now - due) < 0)
                    return;
                uint32_t late = now - due;
                if (late > period)
                    late = 0;
                phase_ = now - late;
            }
            lastFire_ = now;
        } else {
            phase_ = now;
            if (delayFirst_)
                fireStep = false;
        }
    }
    if (fireStep) {
        if (!everyCycle_)
            cond = Evaluate();
        if (cond)
            Fire();
    }
    lastState_ = repeat_ ? cond : false;
}

void Event::OnNotify(uint8_t kind, uint32_t parameter)
{
    if (IsEventDriven() && kind == type_ && GetNotifyParameter() == parameter)
        Fire();
}

void Event::OnTagChanged(DataModel::DataAbs* data)
{
    if (!IsOwnValue(data))
        return;
    const bool cond = Evaluate();
    for (auto& trigger : triggers_)
        trigger->OnStart();
    if (cond) {
        Fire();
        phase_ = lastFire_ = EventClock::Instance().TickMs();
    }
    lastState_ = repeat_ ? cond : false;
}

void Event::ResetRepeatTimer()
{
    phase_ = 0;
    lastFire_ = EventClock::Instance().TickMs();
}

bool Event::IsGateOpen()
{
    // A gate value that is not there keeps the gate closed; it is looked
    // for again at the next firing.
    if (!gate_)
        gate_ = manager_.GetEnvironment().FindGateValue();
    return gate_ && gate_->GetBool();
}

void Event::Fire()
{
    KPN::Utility::DateTime* clock = manager_.GetEnvironment().GetRuntimeClock();
    if (!clock)
        return;
    if (gated_) {
        if (!gateOpen_)
            gateOpen_ = IsGateOpen();
        if (!gateOpen_)
            return;
    }
    if (KPN::Utility::IsLogEnabled(kq::Logger::Log::Debug, "EventTrigger")) {
        char when[32];
        std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", clock->year, clock->month, clock->day,
                      clock->hour, clock->minute, clock->second);
        KPN_LOG(kq::Logger::Log::Debug, "EventTrigger")
            << "Event of type " << unsigned(type_) << " fires at " << when << " tick "
            << EventClock::Instance().TickMs() << "\n";
    }
    for (auto& trigger : triggers_)
        trigger->DoExecute();
}

void Event::StartTriggers()
{
    for (auto& trigger : triggers_)
        trigger->OnStart();
}

void Event::StopTriggers()
{
    for (auto& trigger : triggers_)
        trigger->OnStop();
}
