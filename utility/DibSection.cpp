#include "utility/DibSection.h"

#include <algorithm>
#include <cstdio>

#include "platform/wince/PathMap.h"
#include "utility/BmpHeader.h"

namespace KPN {
namespace Utility {
namespace {

void PutMask(uint8_t* at, uint32_t mask) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(mask >> (8 * i));
}

}  // namespace

bool DibSection::Create(int32_t width, int32_t height, uint16_t bitsPerPixel) {
  Release();
  if (width <= 0 || height <= 0 || uint32_t(width) > kMaxPixels) return false;
  const int32_t rows = std::min<int32_t>(height, int32_t(kMaxPixels / uint32_t(width)));
  switch (bitsPerPixel) {
    case 16:
      redMask_ = 0xF800;
      greenMask_ = 0x07E0;
      blueMask_ = 0x001F;
      break;
    case 32:
      redMask_ = 0x000000FF;
      greenMask_ = 0x0000FF00;
      blueMask_ = 0x00FF0000;
      break;
    default:
      bitsPerPixel = 24;
      break;
  }
  width_ = width;
  height_ = rows;
  bitsPerPixel_ = bitsPerPixel;
  bits_.assign(size_t(GetStride()) * size_t(rows), 0);
  return true;
}

void DibSection::Release() {
  std::vector<uint8_t>().swap(bits_);
  bitsPerPixel_ = 0;
  height_ = width_ = 0;
  redMask_ = greenMask_ = blueMask_ = 0;
}

uint32_t DibSection::GetStride() const { return width_ > 0 ? BmpRowStride(width_, bitsPerPixel_) : 0; }

bool DibSection::SaveBmp(const std::string& path) const {
  uint8_t header[kBmpHeaderSize];
  if (bits_.empty() || !WriteBmpHeader(header, width_, height_, bitsPerPixel_)) return false;
  // The file carries this bitmap's own channel masks.
  if (bitsPerPixel_ == 16 || bitsPerPixel_ == 32) {
    PutMask(header + 54, redMask_);
    PutMask(header + 58, greenMask_);
    PutMask(header + 62, blueMask_);
  }
  FILE* file = std::fopen(wince::ToNativePath(path).c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
            std::fwrite(bits_.data(), 1, bits_.size(), file) == bits_.size();
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace Utility
}  // namespace KPN
