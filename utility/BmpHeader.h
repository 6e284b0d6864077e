// The 66-byte header of the BMP files the renderer and the diagnostics write:
// file header, information header and three colour masks.
#pragma once

#include <cstdint>

namespace KPN {
namespace Utility {

constexpr uint32_t kBmpHeaderSize = 66;

// Fills the header for an image of the given size and depth (16 and 32 bits
// with bit-field masks, others plain RGB). A positive height means bottom-up
// rows; the sign is kept and the image size uses its absolute value.
// Refuses (false, header untouched) a width of 0 or below, a height of 0,
// a depth of 0 and sizes whose image would not fit the 32-bit size fields.
bool WriteBmpHeader(uint8_t* header, int32_t width, int32_t height, uint16_t bitsPerPixel);

// Bytes of one pixel row, padded to whole 32-bit words.
uint32_t BmpRowStride(int32_t width, uint16_t bitsPerPixel);

}  // namespace Utility
}  // namespace KPN
