// The touch factories of the runtime modes: the runtime process drives the
// backlight hardware, a web visualisation process has no backlight.
#pragma once

#include <memory>

#include "device/Touchscreen.h"

namespace KPN {
namespace Touch {

class FactoryKDX {
 public:
  virtual ~FactoryKDX() = default;
  virtual std::unique_ptr<Touchscreen> Create(TouchHostAbs& host, ValueStoreAbs& store);
};

class FactoryKVB : public FactoryKDX {
 public:
  std::unique_ptr<Touchscreen> Create(TouchHostAbs& host, ValueStoreAbs& store) override;
};

}  // namespace Touch
}  // namespace KPN
