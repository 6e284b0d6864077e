/*
 * Builds each kind of event from its binary record and decides whether its condition holds.
 * Constructors read operands at fixed offsets, as constants or as tags looked up in the value
 * store, and attach the event to the tags it depends on. Condition and value-change events compare
 * current tag values when evaluated. Time events keep a target computed from their operands,
 * recompute it when an operand tag changes, and ask the manager's time slot table whether the
 * runtime clock has reached it. Destructors detach what constructors attached.
 */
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
// These readers are given no length to check against, so a record must hold at least
// EventRecordSize bytes for its type before it reaches a constructor.
uint8_t Byte(const std::vector<uint8_t>& r, std::size_t at) { return r[at]; }

template <class T>
void AssignLocal(KPN::Utility::OptionalOwner<Value>& operand, T v) {
  operand.Reset();
  NumericValue<T>* value = new NumericValue<T>(v);
  // A stand-alone number: not in the value store, never subscribed.
  value->SetInternal(true);
  value->SetLocal(true);
  // The operand takes ownership of this number, whereas a tag's value is only borrowed from the
  // store.
  operand = KPN::Utility::OptionalOwner<Value>::Own(value);
}

// The comparisons of an event's condition, as its record codes them.
enum Comparison : uint8_t { kEqual = 0, kNotEqual = 1, kGreater = 2, kGreaterOrEqual = 3, kLess = 4, kLessOrEqual = 5 };

// Both sides have the same type T, so no mixed signed and unsigned comparison can arise. An
// unknown operator code gives false, which leaves the condition permanently unmet.
template <class T>
bool Apply(uint8_t op, T a, T b) {
  switch (op) {
    case kEqual: return a == b;
    case kNotEqual: return a != b;
    case kGreater: return a > b;
    case kGreaterOrEqual: return a >= b;
    case kLess: return a < b;
    case kLessOrEqual: return a <= b;
    default: return false;
  }
}

}  // namespace

// The size covers the highest offset the type's constructor reads: Compare ends with a four-byte
// field at 12, hence 16, and the date and time types read six four-byte operands, hence 24. Zero
// stands for a type not listed here, such as Cyclic, whose constructor takes no record. A new
// field in a constructor needs a matching change here.
uint32_t EventRecordSize(uint32_t type) {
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

// For a tag, low is the tag id and high is not used; the result is empty when there is no store.
// For a constant, low and high are the halves of a 64-bit pattern whose meaning depends on the
// watched value, so the watched value must be looked up before this call.
void MakeEventOperand(Event& event, Value* watched, bool isTag, uint32_t low, uint32_t high,
                      KPN::Utility::OptionalOwner<Value>& operand) {
  if (isTag) {
    operand.Reset();
    ValueStoreAbs* store = event.GetManager().GetEnvironment().GetValueStore();
    operand = KPN::Utility::OptionalOwner<Value>::Borrow(store ? store->GetValue(low) : nullptr);
    return;
  }
  // The cast comes before the shift because shifting a 32-bit number by 32 is undefined. With both
  // halves 0xFFFFFFFF the pattern is -1 for a signed watched value and 18446744073709551615 for an
  // unsigned one; low 0 with high 0x3FF00000 is 1.0 for a floating-point one.
  const uint64_t bits = uint64_t(low) | uint64_t(high) << 32;
  if (watched && watched->IsFloatingPoint()) {
    double d;
    // Copies the bits unchanged; a cast would convert the integer's numeric value instead.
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
    : Event(m, header, d, i, head) {
  m_type = EventType::Cyclic;
  m_everyCycle = true;
}

// Compare and range records both keep the watched tag id at offset 4, so it is read here once.
// Derived constructors rely on m_watched being set by the time they build their operands. A tag
// that is not found leaves it null, and Evaluate then answers false.
ConditionEvent::ConditionEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                               const std::vector<uint32_t>& i, const EventRecordHeader& head,
                               const std::vector<uint8_t>& r)
    : Event(m, header, d, i, head) {
  m_watched = LookUp(U32(r, 4));
  if (m_watched) {
    AttachValue(m_watched);
    m_observed.push_back(m_watched);
  }
  // The first cycle evaluates the condition once.
  m_pending = true;
}

// The list has one entry for each attach, so a tag used both as watched value and as operand is
// attached twice and detached twice.
ConditionEvent::~ConditionEvent() {
  for (Value* value : m_observed) DetachValue(value);
}

// Constants are left out: they belong to the event itself and have no store tag whose change could
// be reported.
void ConditionEvent::Observe(KPN::Utility::OptionalOwner<Value>& operand, bool isTag) {
  if (isTag && operand.Get()) {
    AttachValue(operand.Get());
    m_observed.push_back(operand.Get());
  }
}

// More than a query: a match also restarts the repeat timer, so calling this for a tag of the
// event affects when it next repeats. Null data matches none of the observed values.
bool ConditionEvent::IsOwnValue(DataModel::DataAbs* data) {
  bool own = Event::IsOwnValue(data);
  for (Value* value : m_observed) own = own || (data && DataOf(value) == data);
  if (own) ResetRepeatTimer();
  return own;
}

// The watched value alone selects the type in which all sides are compared. It matters for
// negative numbers: -1 is below 0 as signed, but as unsigned the same bits are the largest number.
// m_watched must not be null here; both Evaluate methods check it first.
ConditionEvent::Domain ConditionEvent::GetDomain() const {
  if (m_watched->IsFloatingPoint()) return Domain::Double;
  return m_watched->IsSigned() ? Domain::Signed : Domain::Unsigned;
}

// Bit 0 of byte 0 tells whether the operand is a tag, byte 1 holds the comparison, and the eight
// bytes from offset 8 hold the operand.
CompareEvent::CompareEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                           const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r)
    : ConditionEvent(m, header, d, i, head, r), m_operator(Byte(r, 1)), m_operandIsTag((Byte(r, 0) & 0x01) != 0) {
  m_type = EventType::Compare;
  MakeEventOperand(*this, m_watched, m_operandIsTag, U32(r, 8), U32(r, 12), m_operand);
  Observe(m_operand, m_operandIsTag);
}

// Answers whether the condition holds now, not whether it has just become true. A missing side
// also clears m_active, so no earlier result remains.
bool CompareEvent::Evaluate() {
  const Value* b = m_operand.Get();
  if (!m_watched || !b) {
    m_active = false;
    return false;
  }
  switch (GetDomain()) {
    case Domain::Double: m_active = Apply(m_operator, m_watched->AsDouble(), b->AsDouble()); break;
    case Domain::Signed: m_active = Apply(m_operator, m_watched->AsInt64(), b->AsInt64()); break;
    case Domain::Unsigned: m_active = Apply(m_operator, m_watched->AsUInt64(), b->AsUInt64()); break;
  }
  return m_active;
}

// The limits are independent: bit 0 makes the low one a tag and bit 1 the high one, so a constant
// can be paired with a tag.
RangeEvent::RangeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                       const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                       bool inside)
    : ConditionEvent(m, header, d, i, head, r),
      m_inside(inside),
      m_lowIsTag((Byte(r, 0) & 0x01) != 0),
      m_highIsTag((Byte(r, 0) & 0x02) != 0) {
  m_type = inside ? EventType::InRange : EventType::OutOfRange;
  MakeEventOperand(*this, m_watched, m_lowIsTag, U32(r, 8), U32(r, 12), m_low);
  MakeEventOperand(*this, m_watched, m_highIsTag, U32(r, 16), U32(r, 20), m_high);
  Observe(m_low, m_lowIsTag);
  Observe(m_high, m_highIsTag);
}

bool RangeEvent::Evaluate() {
  const Value* lo = m_low.Get();
  const Value* hi = m_high.Get();
  if (!m_watched || !lo || !hi) {
    m_active = false;
    return false;
  }
  // The limits themselves count as inside. With 10 and 20, the value 10 is in range and 21 is out
  // of range. If tags give the limits in reverse, such as 20 and 10, no value is inside and every
  // ordinary number is outside.
  auto test = [this](auto v, auto l, auto h) { return m_inside ? (l <= v && v <= h) : (v < l || v > h); };
  switch (GetDomain()) {
    case Domain::Double: m_active = test(m_watched->AsDouble(), lo->AsDouble(), hi->AsDouble()); break;
    case Domain::Signed: m_active = test(m_watched->AsInt64(), lo->AsInt64(), hi->AsInt64()); break;
    case Domain::Unsigned: m_active = test(m_watched->AsUInt64(), lo->AsUInt64(), hi->AsUInt64()); break;
  }
  return m_active;
}

ValueChangeEvent::ValueChangeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                                   const std::vector<uint32_t>& i, const EventRecordHeader& head,
                                   const std::vector<uint8_t>& r)
    : Event(m, header, d, i, head) {
  m_type = EventType::ValueChange;
  m_watched = LookUp(U32(r, 0));
  AttachValue(m_watched);
}

ValueChangeEvent::~ValueChangeEvent() { DetachValue(m_watched); }

bool ValueChangeEvent::IsOwnValue(DataModel::DataAbs* data) {
  return Event::IsOwnValue(data) || (data && data == DataOf(m_watched));
}

// Each call that finds a difference also stores the new value, so a change is reported once and a
// second call without a further change gives false. A caller that drops the answer loses that
// change.
bool ValueChangeEvent::Evaluate() {
  if (!m_watched) return false;
  if (m_watched->IsFloatingPoint()) {
    const double v = m_watched->AsDouble();
    if (v == m_lastDouble) return false;
    m_lastDouble = v;
    return true;
  }
  // Only equality is tested, so signed values need no branch of their own.
  const uint64_t v = m_watched->AsUInt64();
  if (v == m_lastNumber) return false;
  m_lastNumber = v;
  return true;
}

ScreenShownEvent::ScreenShownEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                                   const std::vector<uint32_t>& i, const EventRecordHeader& head,
                                   const std::vector<uint8_t>& r)
    : Event(m, header, d, i, head), m_screen(U16(r, 0)) {
  m_type = EventType::ScreenShown;
  m_everyCycle = true;
}

// True for as long as the screen is shown, not just at the moment it appears.
bool ScreenShownEvent::Evaluate() { return m_manager.GetEnvironment().IsScreenShown(m_screen); }

NotificationEvent::NotificationEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                                     const std::vector<uint32_t>& i, const EventRecordHeader& head, uint8_t type,
                                     uint32_t parameter)
    : Event(m, header, d, i, head), m_parameter(parameter) {
  m_type = type;
}

// Operand n lies at offset 4n. Its number is either the constant itself or, for the tag types, the
// id to look up. Each event takes a slot of its own from the manager's table and passes it with
// every time check.
ValueEvent::ValueEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                       const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                       bool operandsFromTags, uint8_t operandCount)
    : Event(m, header, d, i, head),
      m_fromTags(operandsFromTags),
      m_slot(m.GetTimeSlots().AddSlot()),
      m_operandCount(operandCount) {
  for (uint8_t n = 0; n < m_operandCount; ++n) {
    m_numbers[n] = U32(r, 4u * n);
    if (m_fromTags) {
      m_operands[n] = LookUp(m_numbers[n]);
      AttachValue(m_operands[n]);
    }
  }
}

ValueEvent::~ValueEvent() {
  // Covers an event destroyed without Stop, which would otherwise leave the clock holding a
  // pointer to a dead listener.
  if (m_listenedClock) m_listenedClock->RemoveListener(this);
  for (Value* value : m_operands) DetachValue(value);
}

void ValueEvent::Start() {
  StartTriggers();
  if (KPN::Utility::DateTime* clock = Clock()) {
    clock->AddListener(this);
    // Remembers the clock that was joined, so that Stop and the destructor leave that same one
    // even if the environment later answers with another or with none. Without a clock only the
    // triggers start.
    m_listenedClock = clock;
  }
}

void ValueEvent::Stop() {
  StopTriggers();
  if (m_listenedClock) m_listenedClock->RemoveListener(this);
  m_listenedClock = nullptr;
}

void ValueEvent::OnTagChanged(DataModel::DataAbs* data) {
  // A new operand moves the target; the clock decides when it fires.
  if (IsOperandData(data)) RecomputeTimePoint();
}

bool ValueEvent::IsOperandData(DataModel::DataAbs* data) const {
  for (Value* value : m_operands)
    if (data && DataOf(value) == data) return true;
  return false;
}

// A tag that was not found counts as 0, so a time whose minute tag is missing falls on the full
// hour.
uint32_t ValueEvent::Operand(uint8_t n) const {
  if (!m_fromTags) return m_numbers[n];
  return m_operands[n] ? m_operands[n]->GetUInt32() : 0;
}

uint32_t ValueEvent::OperandOrNumber(uint8_t n) const {
  return m_fromTags && m_operands[n] ? m_operands[n]->GetUInt32() : m_numbers[n];
}

KPN::Utility::DateTime* ValueEvent::Clock() { return m_manager.GetEnvironment().GetRuntimeClock(); }

DateTimeEvent::DateTimeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                             const std::vector<uint32_t>& i, const EventRecordHeader& head,
                             const std::vector<uint8_t>& r, bool fromTags)
    : ValueEvent(m, header, d, i, head, r, fromTags, 6) {
  m_type = fromTags ? EventType::DateTimeTags : EventType::DateTime;
  // Called here and not in the ValueEvent constructor, because during base construction a virtual
  // call does not reach the derived class.
  RecomputeTimePoint();
}

// The DateTime constructor takes the second first, so the first three operands are passed in
// reverse of their record order. The result is one count of seconds, which Evaluate can compare
// with the clock's own.
void DateTimeEvent::RecomputeTimePoint() {
  // Record order: hour, minute, second, day, month, year.
  const KPN::Utility::DateTime at(uint8_t(Operand(2)), uint8_t(Operand(1)), uint8_t(Operand(0)), uint8_t(Operand(3)),
                                  uint8_t(Operand(4)), uint16_t(Operand(5)));
  m_target = at.ToLinearSeconds();
}

bool DateTimeEvent::Evaluate() {
  KPN::Utility::DateTime* clock = Clock();
  return clock && m_manager.GetTimeSlots().Crossed(m_slot, m_target, clock->ToLinearSeconds());
}

WeekdayTimeEvent::WeekdayTimeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                                   const std::vector<uint32_t>& i, const EventRecordHeader& head,
                                   const std::vector<uint8_t>& r, bool fromTags, bool oneDay)
    : ValueEvent(m, header, d, i, head, r, fromTags, 4), m_oneDay(oneDay) {
  m_type = oneDay ? (fromTags ? EventType::WeeklyTags : EventType::Weekly)
                  : (fromTags ? EventType::WeekdaysTags : EventType::Weekdays);
  RecomputeTimePoint();
}

// Operand 0 is the weekday operand, so the time starts at operand 1. The target is a time of day
// only; the weekday is read anew at each Evaluate.
void WeekdayTimeEvent::RecomputeTimePoint() {
  m_target = TimeSlotTable::TimeOfDay(uint8_t(Operand(1)), uint8_t(Operand(2)), uint8_t(Operand(3)));
}

bool WeekdayTimeEvent::Evaluate() {
  KPN::Utility::DateTime* clock = Clock();
  if (!clock) return false;
  const uint8_t weekday = uint8_t(OperandOrNumber(0));
  TimeSlotTable& slots = m_manager.GetTimeSlots();
  return m_oneDay ? slots.WeeklyOn(m_slot, weekday, m_target, *clock)
                  : slots.DailyOnWeekdays(m_slot, weekday, m_target, *clock);
}

// The single operand goes to the slot table at each Evaluate, so there is no target to compute
// here, unlike in the other time events.
HourlyEvent::HourlyEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                         const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                         bool fromTag)
    : ValueEvent(m, header, d, i, head, r, fromTag, 1) {
  m_type = fromTag ? EventType::HourlyTag : EventType::Hourly;
}

bool HourlyEvent::Evaluate() {
  KPN::Utility::DateTime* clock = Clock();
  return clock && m_manager.GetTimeSlots().HourlyAt(m_slot, uint8_t(OperandOrNumber(0)), *clock);
}

CalendarEvent::CalendarEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                             const std::vector<uint32_t>& i, const EventRecordHeader& head,
                             const std::vector<uint8_t>& r, bool fromTags, bool oneMonth)
    : ValueEvent(m, header, d, i, head, r, fromTags, 5), m_oneMonth(oneMonth) {
  m_type = oneMonth ? (fromTags ? EventType::YearlyTags : EventType::Yearly)
                    : (fromTags ? EventType::MonthlyTags : EventType::Monthly);
  RecomputeTimePoint();
}

// The time comes first in this record and the day after it, the reverse of the weekday record, so
// the operand numbers differ from those in WeekdayTimeEvent.
void CalendarEvent::RecomputeTimePoint() {
  m_target = TimeSlotTable::TimeOfDay(uint8_t(Operand(0)), uint8_t(Operand(1)), uint8_t(Operand(2)));
}

bool CalendarEvent::Evaluate() {
  KPN::Utility::DateTime* clock = Clock();
  if (!clock) return false;
  const uint8_t day = uint8_t(OperandOrNumber(3));
  // The fifth operand has two uses: the yearly check takes its low 8 bits and the monthly check
  // its low 16, so it stays at full width until the kind is known.
  const uint32_t fifth = OperandOrNumber(4);
  TimeSlotTable& slots = m_manager.GetTimeSlots();
  return m_oneMonth ? slots.YearlyOn(m_slot, m_target, day, uint8_t(fifth), *clock)
                    : slots.MonthlyOn(m_slot, m_target, day, uint16_t(fifth), *clock);
}
