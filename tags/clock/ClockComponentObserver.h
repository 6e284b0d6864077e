// Binds components of the GUI runner's system clock to tag values: the
// daylight-saving switch (internal value 0x1000010) and the US date/time
// format (0x1000011), and the edit values of the date/time controls. A change
// of the value sets the clock component on the GUI thread.
#pragma once

#include <cstdint>

#include "device/DateTime.h"
#include "tags/store/UpdateObserver.h"

class Value;

namespace KPN {
namespace Utility {

class ClockComponentObserver : public UpdateObserver {
 public:
  ClockComponentObserver(DateTime& clock, Value* value, uint16_t component);
  ~ClockComponentObserver() override;

  void Attach(Value* value);
  void Detach();
  void OnTagChanged(DataModel::DataAbs* data) override;

 private:
  uint16_t m_component;
  Value* m_value = nullptr;
  DateTime& m_clock;
};

// The system clock's set-up once the project is loaded: component tables,
// observers of the two internal switch values (owned by the clock holder
// and released with ReleaseClockObservers), the US format from its value,
// the current time, and a notification.
struct SystemClockObservers {
  ClockComponentObserver* daylightSaving = nullptr;
  ClockComponentObserver* usFormat = nullptr;
};
void InitSystemClock(DateTime& clock, SystemClockObservers& observers);
void ReleaseClockObservers(SystemClockObservers& observers);

// The clock component n as an unsigned 16-bit value, and its limits.
void ComponentToValue(const DateTime& clock, Value& value, uint16_t component);
void ApplyComponentLimits(const DateTime& clock, Value& value, uint16_t component);

// Writes the project's general settings into the two internal values, when
// they exist.
void SetDaylightSavingValue(int value);
void SetUsFormatValue(int value);

}  // namespace Utility
}  // namespace KPN
