/*
 * Keeps a bitmap's pixels in a zeroed vector together with its size, depth and channel masks, and
 * writes it out as a header plus the raw rows. Create must succeed before there is anything to
 * save, and Release returns the object to the empty state.
 */
#include "utility/DibSection.h"

#include <algorithm>
#include <cstdio>

#include "platform/wince/PathMap.h"
#include "utility/BmpHeader.h"

namespace KPN {
namespace Utility {
namespace {

// Stores the mask low byte first, as BMP files need: 0xF800 becomes 00 F8 00 00.
void PutMask(uint8_t* at, uint32_t mask) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(mask >> (8 * i));
}

}  // namespace

bool DibSection::Create(int32_t width, int32_t height, uint16_t bitsPerPixel) {
  Release();
  if (width <= 0 || height <= 0 || uint32_t(width) > kMaxPixels) return false;
  // The width check above guarantees at least one row. With 1024 columns, 262144 / 1024 allows 256
  // rows, so a height of 600 is cut to 256.
  const int32_t rows = std::min<int32_t>(height, int32_t(kMaxPixels / uint32_t(width)));
  switch (bitsPerPixel) {
    case 16:
      m_redMask = 0xF800;
      m_greenMask = 0x07E0;
      m_blueMask = 0x001F;
      break;
    case 32:
      m_redMask = 0x000000FF;
      m_greenMask = 0x0000FF00;
      m_blueMask = 0x00FF0000;
      break;
    default: bitsPerPixel = 24; break;
  }
  m_width = width;
  m_height = rows;
  m_bitsPerPixel = bitsPerPixel;
  m_bits.assign(size_t(GetStride()) * size_t(rows), 0);
  return true;
}

void DibSection::Release() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(m_bits);
  m_bitsPerPixel = 0;
  m_height = m_width = 0;
  m_redMask = m_greenMask = m_blueMask = 0;
}

uint32_t DibSection::GetStride() const { return m_width > 0 ? BmpRowStride(m_width, m_bitsPerPixel) : 0; }

bool DibSection::SaveBmp(const std::string& path) const {
  uint8_t header[kBmpHeaderSize];
  if (m_bits.empty() || !WriteBmpHeader(header, m_width, m_height, m_bitsPerPixel)) return false;
  // The file carries this bitmap's own channel masks.
  if (m_bitsPerPixel == 16 || m_bitsPerPixel == 32) {
    PutMask(header + 54, m_redMask);
    PutMask(header + 58, m_greenMask);
    PutMask(header + 62, m_blueMask);
  }
  FILE* file = std::fopen(wince::ToNativePath(path).c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
            std::fwrite(m_bits.data(), 1, m_bits.size(), file) == m_bits.size();
  // fclose writes out buffered data and can fail too, so it runs first and counts in the result.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace Utility
}  // namespace KPN
