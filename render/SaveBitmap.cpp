#include "render/SaveBitmap.h"

#include "render/RenderLog.h"
#include "utility/BmpHeader.h"
#include "utility/FileFunctions.h"
#include "utility/PathFunctions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace KPN {
namespace Utility {

bool SaveBitmap(int32_t width, int32_t height, uint16_t bitsPerPixel, const void* pixels, std::string path,
                bool reverseRows) {
  if (bitsPerPixel != 24 && bitsPerPixel != 32) {
    Rnd::RenderLog::RaiseMessage(Rnd::MsgError, "Save Bitmap (BMP) is supported for 24bpp or 32bpp only !", 0);
    return false;
  }
  if (pixels == nullptr) {
    Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
    return false;
  }
  uint8_t header[kBmpHeaderSize];
  if (!WriteBmpHeader(header, width, height, bitsPerPixel)) {
    Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
    return false;
  }

  // A picture saved again under its old name replaces the old one whole:
  // a kill or a full disk while it is written leaves the old picture.
  const uint8_t* src = static_cast<const uint8_t*>(pixels);
  const uint32_t rows = static_cast<uint32_t>(std::abs(height));
  const size_t inRow = static_cast<size_t>(width) * 4;
  const uint32_t outRow = BmpRowStride(width, bitsPerPixel);
  auto rowAt = [&](uint32_t i) { return src + (reverseRows ? rows - 1 - i : i) * inRow; };
  const bool written = !IsDirectory(path) && WriteFileReplacing(path, [&](std::ostream& out) {
    out.write(reinterpret_cast<const char*>(header), kBmpHeaderSize);
    if (bitsPerPixel == 32 && !reverseRows) {
      out.write(reinterpret_cast<const char*>(src), static_cast<std::streamsize>(outRow) * rows);
      return bool(out);
    }
    std::vector<uint8_t> row(outRow);
    for (uint32_t i = 0; i < rows && out; ++i) {
      const uint8_t* in = rowAt(i);
      if (bitsPerPixel == 32) {
        std::memcpy(row.data(), in, inRow);
      } else {
        std::fill(row.begin(), row.end(), 0);
        for (int32_t x = 0; x < width; ++x) std::memcpy(&row[x * 3], in + x * 4, 3);
      }
      out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(outRow));
    }
    return bool(out);
  });
  if (!written) {
    Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
    return false;
  }
  return true;
}

}  // namespace Utility
}  // namespace KPN
