#include "device/BacklightKVB.h"

#include "sysmsg/SystemMessage.h"

namespace KPN {
namespace Touch {
namespace detail {

void BacklightKVB::ApplyBrightness(uint8_t) {
  SystemMessage::Error("Backlight functions are not supported", SystemMessage::ActionContinue);
}

}  // namespace detail
}  // namespace Touch
}  // namespace KPN
