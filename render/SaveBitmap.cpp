#include "render/SaveBitmap.h"

#include "render/RenderLog.h"
#include "utility/BmpHeader.h"
#include "utility/PathFunctions.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace KPN {
namespace Utility {

bool SaveBitmap(int32_t width, int32_t height, uint16_t bitsPerPixel, const void* pixels, std::string path,
                bool reverseRows)
{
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

    std::ofstream out;
    if (!IsDirectory(path)) out.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header), kBmpHeaderSize);
    if (!out) {
        Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
        return false;
    }

    const uint8_t* src = static_cast<const uint8_t*>(pixels);
    const uint32_t rows = static_cast<uint32_t>(std::abs(height));
    const size_t inRow = static_cast<size_t>(width) * 4;
    const uint32_t outRow = BmpRowStride(width, bitsPerPixel);
    auto rowAt = [&](uint32_t i) { return src + (reverseRows ? rows - 1 - i : i) * inRow; };

    if (bitsPerPixel == 32 && !reverseRows) {
        out.write(reinterpret_cast<const char*>(src), static_cast<std::streamsize>(outRow) * rows);
        if (!out) {
            Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
            return false;
        }
    } else {
        std::vector<uint8_t> row(outRow);
        for (uint32_t i = 0; i < rows; ++i) {
            const uint8_t* in = rowAt(i);
            if (bitsPerPixel == 32) {
                std::memcpy(row.data(), in, inRow);
            } else {
                std::fill(row.begin(), row.end(), 0);
                for (int32_t x = 0; x < width; ++x) std::memcpy(&row[x * 3], in + x * 4, 3);
            }
            out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(outRow));
            if (!out) {
                Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
                return false;
            }
        }
    }
    out.close();
    if (!out) {
        Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
        return false;
    }
    return true;
}

} // namespace Utility
} // namespace KPN
