// The 47-byte appearance record of screen items (frame and picture layers
// read it). A default record is what controls made at run time draw with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace KPN {
namespace Controls {

struct FrameProperties {
  static const std::size_t kSize = 47;

  // Two silver colours, the options 1 and 5 and a white colour; every other
  // byte 0.
  FrameProperties();

  std::array<uint8_t, kSize> bytes;
};

}  // namespace Controls
}  // namespace KPN
