// The 42-byte text appearance record that a text layer keeps: what text it
// shows, its font, colours, alignment, blink and rotation flags and the
// four placement offsets. Controls copy it whole, so it stays a packed byte
// record; the accessors name the bytes the text layer reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace KPN {
namespace Controls {

struct VisualProperties {
  static constexpr std::size_t kSize = 42;

  // Byte offsets.
  static constexpr std::size_t kReference = 0;
  static constexpr std::size_t kFont = 4;
  static constexpr std::size_t kTextColor = 8;
  static constexpr std::size_t kBackgroundColor = 12;
  static constexpr std::size_t kBlinkColor = 16;
  static constexpr std::size_t kAlignment = 20;
  static constexpr std::size_t kFlags = 21;     // 16-bit: bytes 21 and 22
  static constexpr std::size_t kFontSize = 23;  // 16-bit
  static constexpr std::size_t kTextMode = 25;
  static constexpr std::size_t kTopOffset = 26;
  static constexpr std::size_t kBottomOffset = 30;
  static constexpr std::size_t kRightOffset = 34;
  static constexpr std::size_t kLeftOffset = 38;

  // Bits of byte 21.
  static constexpr uint8_t kTextBlinks = 0x01;
  static constexpr uint8_t kBackgroundBlinks = 0x02;
  static constexpr uint8_t kNoBackground = 0x04;
  static constexpr uint8_t kWordWrap = 0x80;
  // Bits of byte 22: the quarter turns in bits 0-1, then the offsets given
  // in percent.
  static constexpr uint8_t kRotationMask = 0x03;
  static constexpr uint8_t kTopPercent = 0x04;
  static constexpr uint8_t kRightPercent = 0x08;
  static constexpr uint8_t kBottomPercent = 0x10;
  static constexpr uint8_t kLeftPercent = 0x20;

  // Text modes of byte 25.
  enum TextMode : uint8_t { ProjectText = 0, EmbeddedValues = 1, TagText = 2 };

  // Kit default font, black on white, silver blink colour, centred on both
  // axes, size 12; every other byte 0.
  VisualProperties();

  uint32_t GetReference() const { return U32(kReference); }
  uint32_t GetFont() const { return U32(kFont); }
  uint32_t GetTextColor() const { return U32(kTextColor); }
  uint32_t GetBackgroundColor() const { return U32(kBackgroundColor); }
  uint32_t GetBlinkColor() const { return U32(kBlinkColor); }
  // Bits 0-1 horizontal (0 left, 1 centred, 2 right), bits 2-3 vertical.
  uint8_t GetHorizontalAlignment() const { return bytes[kAlignment] & 0x03; }
  uint8_t GetVerticalAlignment() const { return (bytes[kAlignment] >> 2) & 0x03; }
  uint8_t GetBlinkFlags() const { return bytes[kFlags]; }
  uint8_t GetPlacementFlags() const { return bytes[kFlags + 1]; }
  // 0, 90, 180 or 270.
  uint16_t GetRotation() const { return static_cast<uint16_t>((bytes[kFlags + 1] & kRotationMask) * 90); }
  uint16_t GetFontSize() const { return static_cast<uint16_t>(bytes[kFontSize] | (bytes[kFontSize + 1] << 8)); }
  uint8_t GetTextMode() const { return bytes[kTextMode]; }
  uint32_t GetTopOffset() const { return U32(kTopOffset); }
  uint32_t GetBottomOffset() const { return U32(kBottomOffset); }
  uint32_t GetRightOffset() const { return U32(kRightOffset); }
  uint32_t GetLeftOffset() const { return U32(kLeftOffset); }

  void SetU32(std::size_t at, uint32_t value);
  uint32_t U32(std::size_t at) const;

  std::array<uint8_t, kSize> bytes;
};

}  // namespace Controls
}  // namespace KPN
