#include "tags/remote/HwapiDriver.h"

#include "device/RemoteControl.h"

#include <atomic>

namespace Tag {
namespace RemoteControl {

namespace {

// The channel's handlers take the flag as bool; one trampoline is
// registered and forwards to the callback of the runtime.
std::atomic<EventCallback> g_forwardTo{nullptr};

void Forward(std::uint32_t state, bool flag) {
  EventCallback callback = g_forwardTo.load();
  if (callback != nullptr) callback(state, flag ? 1 : 0);
}

std::atomic<DriverAbs*> g_driver{nullptr};

}  // namespace

std::uint32_t HwapiDriver::SetEnabled(std::uint32_t kind, bool enabled) { return HWAPI_RemoteSetState(kind, enabled); }

std::uint32_t HwapiDriver::RegisterCallback(EventCallback callback) {
  g_forwardTo.store(callback);
  return HWAPI_RemoteAddHandler(&Forward);
}

std::uint32_t HwapiDriver::UnregisterCallback(EventCallback callback) {
  const std::uint32_t result = HWAPI_RemoteRemoveHandler(&Forward);
  EventCallback expected = callback;
  g_forwardTo.compare_exchange_strong(expected, nullptr);
  return result;
}

DriverAbs& GetDriver() {
  static HwapiDriver device;
  DriverAbs* driver = g_driver.load();
  return driver != nullptr ? *driver : device;
}

void SetDriver(DriverAbs* driver) { g_driver.store(driver); }

}  // namespace RemoteControl
}  // namespace Tag
