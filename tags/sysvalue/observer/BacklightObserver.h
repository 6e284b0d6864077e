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
    BacklightObserver(Value& value, KPN::Touch::detail::BacklightAbs& backlight) : value_(&value), backlight_(&backlight)
    {
    }
    void OnTagChanged(DataModel::DataAbs* data) override;

private:
    Value* value_;
    KPN::Touch::detail::BacklightAbs* backlight_;
};

}  // namespace Observer
}  // namespace SystemValue
}  // namespace Tag
