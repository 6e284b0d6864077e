#include "script/event/EventTypes.h"

#include "script/EventManager.h"
#include "script/event/EventEnvironmentAbs.h"

#include "project/file/ByteFields.h"
#include "project/values/NumericValue.h"
#include "project/values/ValueStoreAbs.h"

#include "platform/comm/DataModel/DataAbs.h"

#include <cstring>

namespace {

// Records are read at the full size of their type.
uint32_t U32(const std::vector<uint8_t>& r, std::size_t at) { return KPN::DeSer::U32At(r.data(), at); }
uint16_t U16(const std::vector<uint8_t>& r, std::size_t at) { return KPN::DeSer::U16At(r.data(), at); }
uint8_t Byte(const std::vector<uint8_t>& r, std::size_t at) { return r[at]; }

template <class T>
void AssignLocal(KPN::Utility::OptionalOwner<Value>& operand, T v)
{
    operand.Reset();
    NumericValue<T>* value = new NumericValue<T>(v);
    // A stand-alone number: not in the value store, never subscribed.
    value->SetInternal(true);
    value->SetLocal(true);
    operand = KPN::Utility::OptionalOwner<Value>::Own(value);
}

template <class T>
bool Apply(uint8_t op, T a, T b)
{
    switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a > b;
    case 3: return a >= b;
    case 4: return a < b;
    case 5: return a <= b;
    default: return false;
    }
}

}  // namespace

uint32_t EventRecordSize(uint32_t type)
{
    switch (type) {
    case EventType::Compare: return 16;
    case EventType::InRange:
    case EventType::OutOfRange:
    case EventType::DateTime:
    case EventType::DateTimeTags: return 24;
    case EventType::ValueChange:
    case EventType::ScreenShown:
    case EventType::RecipeRead:
    case EventType::Hourly:
    case EventType::HourlyTag: return 4;
    case EventType::Weekdays:
    case EventType::WeekdaysTags:
    case EventType::Weekly:
    case EventType::WeeklyTags: return 16;
    case EventType::Monthly:
    case EventType::MonthlyTags:
    case EventType::Yearly:
    case EventType::YearlyTags: return 20;
    default: return 0;
    }
}

void AssignConstant(KPN::Utility::OptionalOwner<Value>& operand, double v) { AssignLocal<double>(operand, v); }
void AssignConstant(KPN::Utility::OptionalOwner<Value>& operand, int64_t v) { AssignLocal<int64_t>(operand, v); }
void AssignConstant(KPN::Utility::OptionalOwner<Value>& operand, uint64_t v) { AssignLocal<uint64_t>(operand, v); }

void MakeEventOperand(Event& event, Value* watched, bool isTag, uint32_t low, uint32_t high,
                      KPN::Utility::OptionalOwner<Value>& operand)
{
    if (isTag) {
        operand.Reset();
        ValueStoreAbs* store = event.GetManager().GetEnvironment().GetValueStore();
        operand = KPN::Utility::OptionalOwner<Value>::Borrow(store ? store->GetValue(low) : nullptr);
        return;
    }
    const uint64_t bits = uint64_t(low) | uint64_t(high) << 32;
    if (watched && watched->IsFloatingPoint()) {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        AssignConstant(operand, d);
    } else if (watched && watched->IsSigned()) {
        AssignConstant(operand, static_cast<int64_t>(bits));
    } else {
        AssignConstant(operand, bits);
    }
}

CyclicEvent::CyclicEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                         const std::vector<uint32_t>& i, const EventRecordHeader& head)
    : Event(m, header, d, i, head)
{
    type_ = EventType::Cyclic;
    everyCycle_ = true;
}

ConditionEvent::ConditionEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                               const std::vector<uint32_t>& i, const EventRecordHeader& head,
                               const std::vector<uint8_t>& r)
    : Event(m, header, d, i, head)
{
    watched_ = LookUp(U32(r, 4));
    if (watched_) {
        AttachValue(watched_);
        observed_.push_back(watched_);
    }
    // The first cycle evaluates the condition once.
    pending_ = true;
}

ConditionEvent::~ConditionEvent()
{
    for (Value* value : observed_)
        DetachValue(value);
}

void ConditionEvent::Observe(KPN::Utility::OptionalOwner<Value>& operand, bool isTag)
{
    if (isTag && operand.Get()) {
        AttachValue(operand.Get());
        observed_.push_back(operand.Get());
    }
}

bool ConditionEvent::IsOwnValue(DataModel::DataAbs* data)
{
    bool own = Event::IsOwnValue(data);
    for (Value* value : observed_)
        own = own || (data && DataOf(value) == data);
    if (own)
        ResetRepeatTimer();
    return own;
}

ConditionEvent::Domain ConditionEvent::GetDomain() const
{
    if (watched_->IsFloatingPoint())
        return Domain::Double;
    return watched_->IsSigned() ? Domain::Signed : Domain::Unsigned;
}

CompareEvent::CompareEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                           const std::vector<uint32_t>& i, const EventRecordHeader& head,
                           const std::vector<uint8_t>& r)
    : ConditionEvent(m, header, d, i, head, r), operator_(Byte(r, 1)), operandIsTag_((Byte(r, 0) & 0x01) != 0)
{
    type_ = EventType::Compare;
    MakeEventOperand(*this, watched_, operandIsTag_, U32(r, 8), U32(r, 12), operand_);
    Observe(operand_, operandIsTag_);
}

bool CompareEvent::Evaluate()
{
    const Value* b = operand_.Get();
    if (!watched_ || !b) {
        active_ = false;
        return false;
    }
    switch (GetDomain()) {
    case Domain::Double: active_ = Apply(operator_, watched_->AsDouble(), b->AsDouble()); break;
    case Domain::Signed: active_ = Apply(operator_, watched_->AsInt64(), b->AsInt64()); break;
    case Domain::Unsigned: active_ = Apply(operator_, watched_->AsUInt64(), b->AsUInt64()); break;
    }
    return active_;
}

RangeEvent::RangeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                       const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                       bool inside)
    : ConditionEvent(m, header, d, i, head, r), inside_(inside), lowIsTag_((Byte(r, 0) & 0x01) != 0),
      highIsTag_((Byte(r, 0) & 0x02) != 0)
{
    type_ = inside ? EventType::InRange : EventType::OutOfRange;
    MakeEventOperand(*this, watched_, lowIsTag_, U32(r, 8), U32(r, 12), low_);
    MakeEventOperand(*this, watched_, highIsTag_, U32(r, 16), U32(r, 20), high_);
    Observe(low_, lowIsTag_);
    Observe(high_, highIsTag_);
}

bool RangeEvent::Evaluate()
{
    const Value* lo = low_.Get();
    const Value* hi = high_.Get();
    if (!watched_ || !lo || !hi) {
        active_ = false;
        return false;
    }
    auto test = [this](auto v, auto l, auto h) { return inside_ ? (l <= v && v <= h) : (v < l || v > h); };
    switch (GetDomain()) {
    case Domain::Double: active_ = test(watched_->AsDouble(), lo->AsDouble(), hi->AsDouble()); break;
    case Domain::Signed: active_ = test(watched_->AsInt64(), lo->AsInt64(), hi->AsInt64()); break;
    case Domain::Unsigned: active_ = test(watched_->AsUInt64(), lo->AsUInt64(), hi->AsUInt64()); break;
    }
    return active_;
}

ValueChangeEvent::ValueChangeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                                   const std::vector<uint32_t>& i, const EventRecordHeader& head,
                                   const std::vector<uint8_t>& r)
    : Event(m, header, d, i, head)
{
    type_ = EventType::ValueChange;
    watched_ = LookUp(U32(r, 0));
    AttachValue(watched_);
}

ValueChangeEvent::~ValueChangeEvent() { DetachValue(watched_); }

bool ValueChangeEvent::IsOwnValue(DataModel::DataAbs* data)
{
    return Event::IsOwnValue(data) || (data && data == DataOf(watched_));
}

bool ValueChangeEvent::Evaluate()
{
    if (!watched_)
        return false;
    if (watched_->IsFloatingPoint()) {
        const double v = watched_->AsDouble();
        if (v == lastDouble_)
            return false;
        lastDouble_ = v;
        return true;
    }
    const uint64_t v = watched_->AsUInt64();
    if (v == lastNumber_)
        return false;
    lastNumber_ = v;
    return true;
}

ScreenShownEvent::ScreenShownEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                                   const std::vector<uint32_t>& i, const EventRecordHeader& head,
                                   const std::vector<uint8_t>& r)
    : Event(m, header, d, i, head), screen_(U16(r, 0))
{
    type_ = EventType::ScreenShown;
    everyCycle_ = true;
}

bool ScreenShownEvent::Evaluate() { return manager_.GetEnvironment().IsScreenShown(screen_); }

NotificationEvent::NotificationEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                                     const std::vector<uint32_t>& i, const EventRecordHeader& head, uint8_t type,
                                     uint32_t parameter)
    : Event(m, header, d, i, head), parameter_(parameter)
{
    type_ = type;
}

ValueEvent::ValueEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                       const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                       bool operandsFromTags, uint8_t operandCount)
    : Event(m, header, d, i, head), fromTags_(operandsFromTags), slot_(m.GetTimeSlots().AddSlot()),
      operandCount_(operandCount)
{
    for (uint8_t n = 0; n < operandCount_; ++n) {
        numbers_[n] = U32(r, 4u * n);
        if (fromTags_) {
            operands_[n] = LookUp(numbers_[n]);
            AttachValue(operands_[n]);
        }
    }
}

ValueEvent::~ValueEvent()
{
    if (listenedClock_)
        listenedClock_->RemoveListener(this);
    for (Value* value : operands_)
        DetachValue(value);
}

void ValueEvent::Start()
{
    StartTriggers();
    if (KPN::Utility::DateTime* clock = Clock()) {
        clock->AddListener(this);
        listenedClock_ = clock;
    }
}

void ValueEvent::Stop()
{
    StopTriggers();
    if (listenedClock_)
        listenedClock_->RemoveListener(this);
    listenedClock_ = nullptr;
}

void ValueEvent::OnTagChanged(DataModel::DataAbs* data)
{
    // A new operand moves the target; the clock decides when it fires.
    if (IsOperandData(data))
        RecomputeTimePoint();
}

bool ValueEvent::IsOperandData(DataModel::DataAbs* data) const
{
    for (Value* value : operands_)
        if (data && DataOf(value) == data)
            return true;
    return false;
}

uint32_t ValueEvent::Operand(uint8_t n) const
{
    if (!fromTags_)
        return numbers_[n];
    return operands_[n] ? operands_[n]->GetUInt32() : 0;
}

uint32_t ValueEvent::OperandOrNumber(uint8_t n) const
{
    return fromTags_ && operands_[n] ? operands_[n]->GetUInt32() : numbers_[n];
}

KPN::Utility::DateTime* ValueEvent::Clock() { return manager_.GetEnvironment().GetRuntimeClock(); }

DateTimeEvent::DateTimeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                             const std::vector<uint32_t>& i, const EventRecordHeader& head,
                             const std::vector<uint8_t>& r, bool fromTags)
    : ValueEvent(m, header, d, i, head, r, fromTags, 6)
{
    type_ = fromTags ? EventType::DateTimeTags : EventType::DateTime;
    RecomputeTimePoint();
}

void DateTimeEvent::RecomputeTimePoint()
{
    // Record order: hour, minute, second, day, month, year.
    const KPN::Utility::DateTime at(uint8_t(Operand(2)), uint8_t(Operand(1)), uint8_t(Operand(0)),
                                    uint8_t(Operand(3)), uint8_t(Operand(4)), uint16_t(Operand(5)));
    target_ = at.ToLinearSeconds();
}

bool DateTimeEvent::Evaluate()
{
    KPN::Utility::DateTime* clock = Clock();
    return clock && manager_.GetTimeSlots().Crossed(slot_, target_, clock->ToLinearSeconds());
}

WeekdayTimeEvent::WeekdayTimeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                                   const std::vector<uint32_t>& i, const EventRecordHeader& head,
                                   const std::vector<uint8_t>& r, bool fromTags, bool oneDay)
    : ValueEvent(m, header, d, i, head, r, fromTags, 4), oneDay_(oneDay)
{
    type_ = oneDay ? (fromTags ? EventType::WeeklyTags : EventType::Weekly)
                   : (fromTags ? EventType::WeekdaysTags : EventType::Weekdays);
    RecomputeTimePoint();
}

void WeekdayTimeEvent::RecomputeTimePoint()
{
    target_ = TimeSlotTable::TimeOfDay(uint8_t(Operand(1)), uint8_t(Operand(2)), uint8_t(Operand(3)));
}

bool WeekdayTimeEvent::Evaluate()
{
    KPN::Utility::DateTime* clock = Clock();
    if (!clock)
        return false;
    const uint8_t weekday = uint8_t(OperandOrNumber(0));
    TimeSlotTable& slots = manager_.GetTimeSlots();
    return oneDay_ ? slots.WeeklyOn(slot_, weekday, target_, *clock)
                   : slots.DailyOnWeekdays(slot_, weekday, target_, *clock);
}

HourlyEvent::HourlyEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                         const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                         bool fromTag)
    : ValueEvent(m, header, d, i, head, r, fromTag, 1)
{
    type_ = fromTag ? EventType::HourlyTag : EventType::Hourly;
}

bool HourlyEvent::Evaluate()
{
    KPN::Utility::DateTime* clock = Clock();
    return clock && manager_.GetTimeSlots().HourlyAt(slot_, uint8_t(OperandOrNumber(0)), *clock);
}

CalendarEvent::CalendarEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                             const std::vector<uint32_t>& i, const EventRecordHeader& head,
                             const std::vector<uint8_t>& r, bool fromTags, bool oneMonth)
    : ValueEvent(m, header, d, i, head, r, fromTags, 5), oneMonth_(oneMonth)
{
    type_ = oneMonth ? (fromTags ? EventType::YearlyTags : EventType::Yearly)
                     : (fromTags ? EventType::MonthlyTags : EventType::Monthly);
    RecomputeTimePoint();
}

void CalendarEvent::RecomputeTimePoint()
{
    target_ = TimeSlotTable::TimeOfDay(uint8_t(Operand(0)), uint8_t(Operand(1)), uint8_t(Operand(2)));
}

bool CalendarEvent::Evaluate()
{
    KPN::Utility::DateTime* clock = Clock();
    if (!clock)
        return false;
    const uint8_t day = uint8_t(OperandOrNumber(3));
    const uint32_t fifth = OperandOrNumber(4);
    TimeSlotTable& slots = manager_.GetTimeSlots();
    return oneMonth_ ? slots.YearlyOn(slot_, target_, day, uint8_t(fifth), *clock)
                     : slots.MonthlyOn(slot_, target_, day, uint16_t(fifth), *clock);
}
