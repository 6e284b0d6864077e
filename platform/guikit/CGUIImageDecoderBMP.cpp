#include "platform/guikit/CGUIImageDecoderBMP.h"

#include <cstdlib>

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool CGUIImageDecoderBMP::CanDecode(const uint8_t* data, size_t size) const {
  return size >= 54 && data[0] == 'B' && data[1] == 'M';
}

bool CGUIImageDecoderBMP::Decode(const uint8_t* data, size_t size, CGUIImageData& out) const {
  out = CGUIImageData();
  if (!CanDecode(data, size)) return false;
  const uint32_t pixelOffset = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > size) return false;
  const int32_t width = static_cast<int32_t>(U32(data + 18));
  const int32_t rawHeight = static_cast<int32_t>(U32(data + 22));
  const uint16_t bits = U16(data + 28);
  const uint32_t compression = U32(data + 30);
  uint32_t colours = U32(data + 46);
  // Bit-field masks of the default layout are accepted as uncompressed.
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || width > 16384 || std::abs(rawHeight) > 16384)
    return false;
  const bool topDown = rawHeight < 0;
  const int height = std::abs(rawHeight);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  if (pixelOffset > size || stride * height > size - pixelOffset) return false;
  const uint8_t* palette = data + 14 + headerSize;
  if (bits == 8) {
    if (colours == 0 || colours > 256) colours = 256;
    if (palette + colours * 4 > data + size) return false;
  }
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = data + pixelOffset + stride * (topDown ? y : height - 1 - y);
    uint8_t* dst = &out.rgba[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x, dst += 4) {
      switch (bits) {
        case 8: {
          uint8_t index = row[x];
          if (index >= colours) index = 0;
          const uint8_t* c = palette + index * 4;
          dst[0] = c[2], dst[1] = c[1], dst[2] = c[0];
          break;
        }
        case 16: {
          uint16_t v = U16(row + x * 2);
          dst[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
          dst[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
          dst[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
          break;
        }
        case 24: dst[0] = row[x * 3 + 2], dst[1] = row[x * 3 + 1], dst[2] = row[x * 3]; break;
        default: dst[0] = row[x * 4 + 2], dst[1] = row[x * 4 + 1], dst[2] = row[x * 4]; break;
      }
    }
  }
  return true;
}
