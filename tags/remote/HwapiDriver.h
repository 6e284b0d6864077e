#pragma once
// The remote-control interface over the device's remote-control channel.

#include "tags/remote/DriverAbs.h"

namespace Tag {
namespace RemoteControl {

class HwapiDriver : public DriverAbs {
 public:
  std::uint32_t SetEnabled(std::uint32_t kind, bool enabled) override;
  std::uint32_t RegisterCallback(EventCallback callback) override;
  std::uint32_t UnregisterCallback(EventCallback callback) override;
};

}  // namespace RemoteControl
}  // namespace Tag
