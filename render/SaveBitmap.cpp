#include "render/SaveBitmap.h"

#include "render/RenderLog.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace KPN {
namespace Utility {

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t RowBytes(int32_t width, uint16_t bits)
{
    return static_cast<uint32_t>((static_cast<int64_t>(width) * bits + 31) / 32 * 4);
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::vector<uint8_t> BuildBitmapHeader(int32_t width, int32_t height, uint16_t bitsPerPixel)
{
    const uint32_t headerSize = 66;
    const uint32_t imageSize = RowBytes(width, bitsPerPixel) * static_cast<uint32_t>(std::abs(height));
    std::vector<uint8_t> h(headerSize, 0);
    h[0] = 'B';
    h[1] = 'M';
    Put32(h, 2, headerSize + imageSize);
    Put32(h, 10, headerSize);
    Put32(h, 14, 40);
    Put32(h, 18, static_cast<uint32_t>(width));
    Put32(h, 22, static_cast<uint32_t>(height));
    Put16(h, 26, 1);
    Put16(h, 28, bitsPerPixel);
    Put32(h, 30, bitsPerPixel == 24 ? 0 : 3);
    Put32(h, 34, imageSize);
    Put32(h, 38, 2835);
    Put32(h, 42, 2835);
    const bool rgb565 = bitsPerPixel == 16;
    Put32(h, 54, rgb565 ? 0x0000F800 : 0x00FF0000);
    Put32(h, 58, rgb565 ? 0x000007E0 : 0x0000FF00);
    Put32(h, 62, rgb565 ? 0x0000001F : 0x000000FF);
    return h;
}

bool SaveBitmap(int32_t width, int32_t height, uint16_t bitsPerPixel, const void* pixels, std::string path,
                bool reverseRows)
{
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        Rnd::RenderLog::RaiseMessage(Rnd::MsgError, "Save Bitmap (BMP) is supported for 24bpp or 32bpp only !", 0);
        return false;
    }
    if (width <= 0 || height == 0 || pixels == nullptr) {
        Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
        return false;
    }
    const std::vector<uint8_t> header = BuildBitmapHeader(width, height, bitsPerPixel);

    std::ofstream out;
    if (!IsDirectory(path)) out.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    if (!out) {
        Rnd::RenderLog::RaiseMessage(Rnd::MsgCannotWriteFile, path, 0);
        return false;
    }

    const uint8_t* src = static_cast<const uint8_t*>(pixels);
    const uint32_t rows = static_cast<uint32_t>(std::abs(height));
    const size_t inRow = static_cast<size_t>(width) * 4;
    const uint32_t outRow = RowBytes(width, bitsPerPixel);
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
