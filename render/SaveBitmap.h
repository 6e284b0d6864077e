// Writes a block of 32-bit pixels as a Windows BMP file (bottom-up rows,
// 66-byte header with bit-field masks).
#pragma once

#include <cstdint>
#include <string>

namespace KPN {
namespace Utility {

// Stores width x |height| pixels of 4 bytes each as a 24- or 32-bit BMP
// file. Other depths raise an error message and write nothing. False when
// the file cannot be created or a write fails (a message names the path).
bool SaveBitmap(int32_t width, int32_t height, uint16_t bitsPerPixel, const void* pixels, std::string path,
                bool reverseRows);

}  // namespace Utility
}  // namespace KPN
