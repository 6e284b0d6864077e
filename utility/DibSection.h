// A device-independent bitmap in memory, into which the diagnostics capture
// the screen, and which can be written as a BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KPN {
namespace Utility {

class DibSection {
 public:
  // Never more pixels than this in one bitmap.
  static constexpr uint32_t kMaxPixels = 262144;

  DibSection() = default;

  // Makes the pixel memory (zeroed) for width columns and at most height
  // bottom-up rows: the rows are cut so that the bitmap stays within 256 Ki
  // pixels. Depths 16 (masks 0xF800, 0x07E0, 0x001F) and 32 (red in the low
  // byte) have bit-field masks, 24 is plain RGB; any other depth becomes 24.
  // False for a width or height of 0 or below, or a width of more than
  // 256 Ki pixels. Creating again replaces the former bitmap.
  bool Create(int32_t width, int32_t height, uint16_t bitsPerPixel);
  // Frees the pixel memory; the record is empty afterwards.
  void Release();

  // Writes the bitmap as a BMP file; false when there is none or the file
  // cannot be written.
  bool SaveBmp(const std::string& path) const;

  uint8_t* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
  const uint8_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
  uint16_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetWidth() const { return m_width; }
  // Bytes of one row, padded to whole 32-bit words.
  uint32_t GetStride() const;
  uint32_t GetRedMask() const { return m_redMask; }
  uint32_t GetGreenMask() const { return m_greenMask; }
  uint32_t GetBlueMask() const { return m_blueMask; }

 private:
  std::vector<uint8_t> m_bits;
  uint16_t m_bitsPerPixel = 0;
  int32_t m_height = 0;
  int32_t m_width = 0;
  uint32_t m_redMask = 0;
  uint32_t m_greenMask = 0;
  uint32_t m_blueMask = 0;
};

}  // namespace Utility
}  // namespace KPN
