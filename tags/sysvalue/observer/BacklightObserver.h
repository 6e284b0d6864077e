#pragma once
// Applies the brightness system value to the backlight whenever it changes.

#include "device/BacklightAbs.h"
#include "tags/store/UpdateObserver.h"

class Value;

namespace Tag {
namespace SystemValue {
namespace Observer {

class BacklightObserver : public UpdateObserver {
 public:
  BacklightObserver(Value& value, KPN::Touch::detail::BacklightAbs& backlight)
      : m_value(&value), m_backlight(&backlight) {}
  void OnTagChanged(DataModel::DataAbs* data) override;

 private:
  Value* m_value;
  KPN::Touch::detail::BacklightAbs* m_backlight;
};

}  // namespace Observer
}  // namespace SystemValue
}  // namespace Tag
