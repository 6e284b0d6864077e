#include "utility/BmpHeader.h"

#include <cstdlib>
#include <cstring>

namespace KPN {
namespace Utility {
namespace {

void Put16(uint8_t* at, uint16_t value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

uint32_t BmpRowStride(int32_t width, uint16_t bitsPerPixel) {
  return uint32_t((uint64_t(uint32_t(width)) * bitsPerPixel + 31) / 32 * 4);
}

bool WriteBmpHeader(uint8_t* header, int32_t width, int32_t height, uint16_t bitsPerPixel) {
  if (header == nullptr || width <= 0 || height == 0 || bitsPerPixel == 0) return false;
  const uint64_t rows = uint64_t(std::llabs(int64_t(height)));
  const uint64_t imageSize = uint64_t(BmpRowStride(width, bitsPerPixel)) * rows;
  if (imageSize + kBmpHeaderSize > 0xFFFFFFFFu) return false;

  const bool bitFields = bitsPerPixel == 16 || bitsPerPixel == 32;
  std::memset(header, 0, kBmpHeaderSize);
  header[0] = 'B';
  header[1] = 'M';
  Put32(header + 2, uint32_t(kBmpHeaderSize + imageSize));
  Put32(header + 10, kBmpHeaderSize);
  Put32(header + 14, 40);
  Put32(header + 18, uint32_t(width));
  Put32(header + 22, uint32_t(height));
  Put16(header + 26, 1);
  Put16(header + 28, bitsPerPixel);
  Put32(header + 30, bitFields ? 3u : 0u);
  Put32(header + 34, uint32_t(imageSize));
  Put32(header + 38, 2835);
  Put32(header + 42, 2835);
  if (bitsPerPixel == 16) {
    Put32(header + 54, 0xF800);
    Put32(header + 58, 0x07E0);
    Put32(header + 62, 0x001F);
  } else {
    Put32(header + 54, 0x00FF0000);
    Put32(header + 58, 0x0000FF00);
    Put32(header + 62, 0x000000FF);
  }
  return true;
}

}  // namespace Utility
}  // namespace KPN
