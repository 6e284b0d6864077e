#include "device/TouchFactory.h"

#include <boost/make_shared.hpp>

#include "device/BacklightKDX.h"
#include "device/BacklightKVB.h"
#include "device/HwapiBacklight.h"

namespace KPN {
namespace Touch {

std::unique_ptr<Touchscreen> FactoryKDX::Create(TouchHostAbs& host, ValueStoreAbs& store) {
  auto hardware = boost::make_shared<detail::HwapiBacklight>();
  auto backlight = boost::make_shared<detail::BacklightKDX>(host, store, hardware);
  return std::unique_ptr<Touchscreen>(new Touchscreen(host, store, backlight));
}

std::unique_ptr<Touchscreen> FactoryKVB::Create(TouchHostAbs& host, ValueStoreAbs& store) {
  return std::unique_ptr<Touchscreen>(new Touchscreen(host, store, boost::make_shared<detail::BacklightKVB>()));
}

}  // namespace Touch
}  // namespace KPN
