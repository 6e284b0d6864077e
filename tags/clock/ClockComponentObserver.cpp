/*
 * Moves numbers between clock components and tag values in both directions. Set-up prepares the
 * component tables, binds an observer to each internal switch value that exists and then sets the
 * clock to now. After that a data change calls the observer, which reads its value again and
 * stores the number in its clock component. Observers own neither clock nor value, so both must
 * outlive them.
 */
#include "tags/clock/ClockComponentObserver.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/NumericValueBase.h"
#include "project/values/Value.h"
#include "tags/store/ValueManager.h"

namespace KPN {
namespace Utility {

namespace {

const uint32_t kDaylightSavingValue = 0x1000010;
const uint32_t kUsFormatValue = 0x1000011;

Value* FindInternal(uint32_t id) { return ValueManager::Instance()->GetValue(id); }

template <typename T>
bool SetLimits(Value& value, uint16_t minimum, uint16_t maximum) {
  // The cast succeeds only for a value built on exactly this T; otherwise the limits stay as they
  // were.
  auto* numeric = dynamic_cast<NumericValueBase<T>*>(&value);
  if (!numeric) return false;
  numeric->SetLowerLimit(static_cast<T>(minimum));
  numeric->SetUpperLimit(static_cast<T>(maximum));
  return true;
}

}  // namespace

ClockComponentObserver::ClockComponentObserver(DateTime& clock, Value* value, uint16_t component)
    : m_component(component), m_clock(clock) {
  Attach(value);
}

ClockComponentObserver::~ClockComponentObserver() { Detach(); }

void ClockComponentObserver::Attach(Value* value) {
  m_value = value;
  if (m_value && m_value->GetData()) m_value->GetData()->AddObserver(this);
}

void ClockComponentObserver::Detach() {
  // Unregister while m_value is still set, as the data is reached through it; a second Detach then
  // does nothing.
  if (m_value && m_value->GetData()) m_value->GetData()->RemoveObserver(this);
  m_value = nullptr;
}

void ClockComponentObserver::OnTagChanged(DataModel::DataAbs* data) {
  if (!data || !m_value) return;
  m_clock.SetComponent(m_component, static_cast<int32_t>(m_value->GetUInt32()));
}

void InitSystemClock(DateTime& clock, SystemClockObservers& observers) {
  clock.InitComponents();
  ReleaseClockObservers(observers);
  // A project without the internal switch values runs without them.
  if (Value* dst = FindInternal(kDaylightSavingValue))
    observers.daylightSaving = new ClockComponentObserver(clock, dst, 7);
  if (Value* us = FindInternal(kUsFormatValue)) {
    observers.usFormat = new ClockComponentObserver(clock, us, 8);
    // Only bit 0 counts here, so 3 gives true and 2 gives false. The state found at start is
    // applied directly, without waiting for a change.
    const bool on = (us->GetUInt32() & 1) != 0;
    clock.SetUsFormat(on);
    DateTime::SetDefaultUsFormat(on);
  }
  clock.SetToNow();
}

void ReleaseClockObservers(SystemClockObservers& observers) {
  delete observers.daylightSaving;
  delete observers.usFormat;
  // Clearing the pointers lets release and set-up run again without a double delete.
  observers = SystemClockObservers();
}

void ComponentToValue(const DateTime& clock, Value& value, uint16_t component) {
  value.Set(static_cast<unsigned short>(clock.GetComponent(component)));
}

void ApplyComponentLimits(const DateTime& clock, Value& value, uint16_t component) {
  const uint16_t lo = clock.GetComponentMinimum(component), hi = clock.GetComponentMaximum(component);
  // The first type that matches ends the chain; a value of none of the four types is left alone.
  SetLimits<unsigned short>(value, lo, hi) || SetLimits<unsigned int>(value, lo, hi) || SetLimits<int>(value, lo, hi) ||
      SetLimits<short>(value, lo, hi);
}

void SetDaylightSavingValue(int value) {
  if (Value* v = FindInternal(kDaylightSavingValue)) v->Set(value);
}

void SetUsFormatValue(int value) {
  if (Value* v = FindInternal(kUsFormatValue)) v->Set(value);
}

}  // namespace Utility
}  // namespace KPN
