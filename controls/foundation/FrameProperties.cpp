#include "controls/foundation/FrameProperties.h"

namespace KPN {
namespace Controls {

namespace {
const uint8_t kSilver[4] = {0xC0, 0xC0, 0xC0, 0xFF};
const uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
}  // namespace

FrameProperties::FrameProperties() : bytes() {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[10 + i] = kSilver[i];  // background colour
    bytes[14 + i] = kSilver[i];  // second background colour
    bytes[27 + i] = kWhite[i];
  }
  bytes[22] = 1;  // stretch
  bytes[23] = 5;  // centred on both axes
}

}  // namespace Controls
}  // namespace KPN
