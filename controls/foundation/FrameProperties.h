// The 47-byte appearance record of screen items (frame and picture layers
// read it). A default record is what controls made at run time draw with.
//
// Bytes 10 to 23 do not mean the same for every reader: the frame style
// conversion stores there the first and second colour (10, 14), the values
// D and E (18, 20) and the bytes B and C (22, 23); image layers read 10 and
// 14 as the background colour and its blink colour, 22 as zoomable (image)
// or stretch (animation) and 23 as the alignment; the system windows' default
// record sets 22 to stretch and 23 to centred. The frame layers of controls
// read none of them: they draw with the process's frame settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace KPN {
namespace Controls {

struct FrameProperties {
  static constexpr std::size_t kSize = 47;

  // Two silver colours, the options 1 and 5 and a white colour; every other
  // byte 0.
  FrameProperties();

  std::array<uint8_t, kSize> bytes;
};

}  // namespace Controls
}  // namespace KPN
