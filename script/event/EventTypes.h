// The event family, one class per group of type codes: cyclic (0), compare
// (1), range (2, 3), value change (4), screen shown (5), notifications (6,
// 7, 20 to 23) and the time events (8 to 19) with their operands from
// constants or tags. Each type decides its condition, whether it waits for
// tag changes and notifications or is polled, and which tags it watches.
#pragma once

#include "script/event/Event.h"

#include "device/DateTime.h"
#include "project/values/OptionalOwner.h"

#include <cstdint>
#include <vector>

namespace EventType {
constexpr uint8_t Cyclic = 0, Compare = 1, InRange = 2, OutOfRange = 3, ValueChange = 4, ScreenShown = 5,
                  FirstScreen = 6, RecipeRead = 7, DateTime = 8, DateTimeTags = 9, Weekdays = 10, WeekdaysTags = 11,
                  Hourly = 12, HourlyTag = 13, Monthly = 14, MonthlyTags = 15, Weekly = 16, WeeklyTags = 17,
                  Yearly = 18, YearlyTags = 19, StartUp = 20, AlarmSeverity0 = 21, AlarmSeverity1 = 22, AlarmOther = 23;
}  // namespace EventType

// The bytes of the record that follows an event's head, by type; 0 for a
// type without record (and for unknown types).
uint32_t EventRecordSize(uint32_t type);

// A constant operand in the number domain of the value it is compared with.
void AssignConstant(KPN::Utility::OptionalOwner<Value>& operand, double v);
void AssignConstant(KPN::Utility::OptionalOwner<Value>& operand, int64_t v);
void AssignConstant(KPN::Utility::OptionalOwner<Value>& operand, uint64_t v);
// A tag (low word = tag id) or an eight-byte constant in the watched value's
// domain (double, signed or, also without a watched value, unsigned).
void MakeEventOperand(Event& event, Value* watched, bool isTag, uint32_t low, uint32_t high,
                      KPN::Utility::OptionalOwner<Value>& operand);

class CyclicEvent : public Event {
 public:
  CyclicEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
              const std::vector<uint32_t>& i, const EventRecordHeader& head);
  bool Evaluate() override { return true; }
  bool IsEventDriven() override { return false; }
};

// Watched value, operands and their observation shared by compare and range.
class ConditionEvent : public Event {
 public:
  ConditionEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                 const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r);
  ~ConditionEvent() override;
  bool IsEventDriven() override { return !m_active; }
  bool IsOwnValue(DataModel::DataAbs* data) override;
  bool IsActive() const { return m_active; }

 protected:
  enum class Domain { Double, Signed, Unsigned };
  Domain GetDomain() const;
  void Observe(KPN::Utility::OptionalOwner<Value>& operand, bool isTag);

  Value* m_watched = nullptr;
  bool m_active = false;
  std::vector<Value*> m_observed;
};

class CompareEvent : public ConditionEvent {
 public:
  CompareEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
               const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r);
  bool Evaluate() override;

 private:
  KPN::Utility::OptionalOwner<Value> m_operand;
  uint8_t m_operator;
  bool m_operandIsTag;
};

class RangeEvent : public ConditionEvent {
 public:
  RangeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
             const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r, bool inside);
  bool Evaluate() override;

 private:
  KPN::Utility::OptionalOwner<Value> m_low, m_high;
  bool m_inside;
  bool m_lowIsTag, m_highIsTag;
};

class ValueChangeEvent : public Event {
 public:
  ValueChangeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                   const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r);
  ~ValueChangeEvent() override;
  bool Evaluate() override;
  bool IsEventDriven() override { return true; }
  bool IsOwnValue(DataModel::DataAbs* data) override;

 private:
  Value* m_watched = nullptr;
  double m_lastDouble = 0.0;
  uint64_t m_lastNumber = 0;
};

class ScreenShownEvent : public Event {
 public:
  ScreenShownEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                   const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r);
  bool Evaluate() override;
  bool IsEventDriven() override { return false; }

 private:
  uint16_t m_screen;
};

// Fires only through a notification of its own type code (and parameter).
class NotificationEvent : public Event {
 public:
  NotificationEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                    const std::vector<uint32_t>& i, const EventRecordHeader& head, uint8_t type,
                    uint32_t parameter = kNoParameter);
  bool Evaluate() override { return true; }
  bool IsEventDriven() override { return true; }
  uint32_t GetNotifyParameter() const override { return m_parameter; }

 private:
  uint32_t m_parameter;
};

class AlarmEvent : public NotificationEvent {
 public:
  AlarmEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
             const std::vector<uint32_t>& i, const EventRecordHeader& head, uint8_t type)
      : NotificationEvent(m, header, d, i, head, type) {}
};

// A time event: its own time slot, its target time and up to six operands
// from the record (constants, or tags whose changes move the target). The
// runtime clock forces a check every second between start and stop.
class ValueEvent : public Event, public KPN::Utility::DateTimeListener {
 public:
  ValueEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
             const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
             bool operandsFromTags, uint8_t operandCount);
  ~ValueEvent() override;
  bool IsEventDriven() override { return true; }
  bool IsOwnValue(DataModel::DataAbs*) override { return true; }
  void Start() override;
  void Stop() override;
  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnClockChanged(int) override { CheckCycle(true); }
  virtual void RecomputeTimePoint() = 0;

  uint32_t GetSlot() const { return m_slot; }
  uint32_t GetTarget() const { return m_target; }

 protected:
  // Operand n as unsigned 32 bits: the tag's value, the constant, or 0
  // for a tag that does not exist.
  uint32_t Operand(uint8_t n) const;
  // The same, but the record's number when the tag does not exist.
  uint32_t OperandOrNumber(uint8_t n) const;
  bool IsOperandData(DataModel::DataAbs* data) const;
  KPN::Utility::DateTime* Clock();

  bool m_fromTags;
  uint32_t m_slot;
  uint32_t m_target = 0;
  uint32_t m_numbers[6] = {0, 0, 0, 0, 0, 0};
  Value* m_operands[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  uint8_t m_operandCount;
  KPN::Utility::DateTime* m_listenedClock = nullptr;
};

class DateTimeEvent : public ValueEvent {
 public:
  DateTimeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                bool fromTags);
  bool Evaluate() override;
  void RecomputeTimePoint() override;
};

class WeekdayTimeEvent : public ValueEvent {
 public:
  // oneDay: the weekday is a day-of-week number, not a mask.
  WeekdayTimeEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                   const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                   bool fromTags, bool oneDay);
  bool Evaluate() override;
  void RecomputeTimePoint() override;

 private:
  bool m_oneDay;
};

class HourlyEvent : public ValueEvent {
 public:
  HourlyEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
              const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
              bool fromTag);
  bool Evaluate() override;
  void RecomputeTimePoint() override {}
  // A change of the minute tag is evaluated at once.
  void OnTagChanged(DataModel::DataAbs* data) override { Event::OnTagChanged(data); }
};

class CalendarEvent : public ValueEvent {
 public:
  // oneMonth: the fifth operand is a month number, not a month mask.
  CalendarEvent(EventManager& m, const uint8_t* header, const std::vector<TriggerDefinition>& d,
                const std::vector<uint32_t>& i, const EventRecordHeader& head, const std::vector<uint8_t>& r,
                bool fromTags, bool oneMonth);
  bool Evaluate() override;
  void RecomputeTimePoint() override;

 private:
  bool m_oneMonth;
};
