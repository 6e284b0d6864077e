#pragma once
// Makes the observers that let system values drive the device: the
// backlight brightness and the remote-control enable flags. Each observer
// is owned by the caller, who attaches it to the value's data object.

#include "device/BacklightAbs.h"
#include "tags/store/UpdateObserver.h"

#include <memory>

class Value;

namespace Tag {
namespace SystemValue {
namespace Observer {

class Factory {
 public:
  virtual ~Factory() = default;
  virtual std::unique_ptr<UpdateObserver> CreateBacklightObserver(Value& value,
                                                                  KPN::Touch::detail::BacklightAbs& backlight);
  virtual std::unique_ptr<UpdateObserver> CreateEnableObserver(Value& value);
  virtual std::unique_ptr<UpdateObserver> CreateInputEnableObserver(Value& value);
};

}  // namespace Observer
}  // namespace SystemValue
}  // namespace Tag
