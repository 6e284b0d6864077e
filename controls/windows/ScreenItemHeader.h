// The common 104-byte screen-item header for a control that a control
// makes itself instead of reading it from a screen file: all zero but the
// rectangle in whole pixels (bytes 14 to 21) and the two frame bytes.
#pragma once

#include "platform/guikit/CGUIRect.h"

#include <array>
#include <cstdint>

namespace KPN {
namespace Controls {

typedef std::array<uint8_t, 104> ScreenItemHeader;

// The rectangle's values are 16.16; their integer parts (rounded toward
// minus infinity) are stored.
ScreenItemHeader& MakeScreenItemHeader(ScreenItemHeader& header, const CGUIRect& rect, uint8_t frame,
                                       uint8_t frameSettings);

}  // namespace Controls
}  // namespace KPN
