/*
 * Builds each observer on the heap and returns it through the UpdateObserver base, so callers need
 * no concrete observer class.
 */
#include "tags/sysvalue/observer/Factory.h"

#include "tags/remote/EnableObserver.h"
#include "tags/sysvalue/observer/BacklightObserver.h"

namespace Tag {
namespace SystemValue {
namespace Observer {

// The observer stores the addresses of value and backlight, so both must outlive it.
std::unique_ptr<UpdateObserver> Factory::CreateBacklightObserver(Value& value,
                                                                 KPN::Touch::detail::BacklightAbs& backlight) {
  return std::unique_ptr<UpdateObserver>(new BacklightObserver(value, backlight));
}

std::unique_ptr<UpdateObserver> Factory::CreateEnableObserver(Value& value) {
  return std::unique_ptr<UpdateObserver>(new RemoteControl::EnableObserver(value));
}

std::unique_ptr<UpdateObserver> Factory::CreateInputEnableObserver(Value& value) {
  return std::unique_ptr<UpdateObserver>(new RemoteControl::InputEnableObserver(value));
}

}  // namespace Observer
}  // namespace SystemValue
}  // namespace Tag
