// The fixed records of a screen file: the 88-byte screen record at the start
// of the file and the 104-byte object header of every item, with the offsets
// of their fields (little-endian) and the checks that keep a reader inside
// the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/guikit/CGUIRect.h"

namespace KPN {
namespace DeSer {

class ScreenRecord {
 public:
  static constexpr std::size_t kSize = 88;
  enum Offset : std::size_t {
    kInactivityTimeout = 32,
    kSecondTimeout = 34,
    kOptionWord = 36,
    kFlag = 40,
    kRect = 44,
    kPropertyB = 52,
    kKind = 54,
    kPropertyA = 58,
    kEnterScript = 60,
    kLeaveScript = 62,
    kHelpScreen = 64,
    kValueTextOffset = 68,
    kValueTextCount = 72,
    kItemCount = 74,
    kFirstItemOffset = 76,
    kNameOffset = 80,
    kNameLength = 84,
  };

  ScreenRecord() { Clear(); }
  void Clear() { m_bytes.fill(0); }
  uint8_t* Data() { return m_bytes.data(); }
  const uint8_t* Data() const { return m_bytes.data(); }
  uint8_t U8(std::size_t at) const { return m_bytes[at]; }
  uint16_t U16(std::size_t at) const;
  uint32_t U32(std::size_t at) const;
  // The rectangle of offsets 44 to 50 in 16.16.
  CGUIRect Rect() const;
  uint8_t Kind() const { return m_bytes[kKind]; }
  uint16_t ItemCount() const { return U16(kItemCount); }

 private:
  std::array<uint8_t, kSize> m_bytes;
};

class ObjectHeader {
 public:
  static constexpr std::size_t kSize = 104;
  // Header word 0 counts 16-bit words of the whole item; below this the
  // item would not even hold its own header.
  static const uint32_t kMinimumWords = kSize / 2;
  enum Offset : std::size_t {
    kLengthWords = 0,
    kIndex = 8,
    kTypeId = 12,
    kRect = 14,
    kFrameKind = 22,
    kTouch = 23,
    kAppearanceKind = 24,
    kFlags = 25,
    kBinding = 28,
  };
  // What the appearance records of an item hold, one per state; any other
  // kind carries none the item reads.
  enum Appearance : uint8_t {
    kAppearanceText = 0,        // a text style: background and text layers
    kAppearanceBackground = 1,  // two colours and the blink flag
    kAppearanceFrame = 2,
    kAppearanceFrameText = 5,  // a frame, then a text style
    kAppearanceTwoFrames = 6,
  };

  ObjectHeader() { Clear(); }
  void Clear() { m_bytes.fill(0); }
  uint8_t* Data() { return m_bytes.data(); }
  const uint8_t* Data() const { return m_bytes.data(); }
  uint32_t LengthWords() const;
  uint32_t Index() const;
  uint16_t TypeId() const;
  uint8_t AppearanceKind() const { return m_bytes[kAppearanceKind]; }
  bool MayShowThrough() const { return (m_bytes[kFlags] & 1) != 0; }
  // Header byte 25 bit 1: text layers create their text object at once.
  bool TextModeImmediate() const { return (m_bytes[kFlags] & 2) != 0; }
  CGUIRect Rect() const;

 private:
  std::array<uint8_t, kSize> m_bytes;
};

// True when count records of size bytes starting at offset lie inside a
// file of fileSize bytes (no overflow).
bool FitsInFile(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize);

}  // namespace DeSer
}  // namespace KPN
