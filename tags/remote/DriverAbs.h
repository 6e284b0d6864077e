#pragma once
// The board driver's remote-control interface as the runtime uses it:
// results are 0 on success and the driver's error number otherwise.

#include <cstdint>

namespace Tag {
namespace RemoteControl {

// What the driver reports: event 0, 1 or 2 (others possible) and a flag.
typedef void (*EventCallback)(std::uint32_t event, std::uint8_t flag);

class DriverAbs {
 public:
  enum Kind : std::uint32_t { KindControl = 1, KindInput = 2 };

  virtual ~DriverAbs() = default;
  virtual std::uint32_t SetEnabled(std::uint32_t kind, bool enabled) = 0;
  virtual std::uint32_t RegisterCallback(EventCallback callback) = 0;
  virtual std::uint32_t UnregisterCallback(EventCallback callback) = 0;
};

// The driver of the process: the device's remote-control channel unless
// another was set. SetDriver(nullptr) returns to the device's.
DriverAbs& GetDriver();
void SetDriver(DriverAbs* driver);

}  // namespace RemoteControl
}  // namespace Tag
