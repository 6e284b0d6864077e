// Byte records of screen items as the project stores them: the 104-byte
// control property record, the shape record and colour blocks.
#pragma once

#include "utility/ByteOrder.h"
#include <array>
#include <cstdint>
#include <vector>

namespace ControlRecords {

// Condition i goes to four places in the record: tag at 44 + 4i, value at 80 + 4i, style at 96 +
// i, and whenSet as bit 0x40 of byte 76 + i.
struct StateCondition {
  uint32_t tag;
  uint32_t value;
  uint8_t style;
  bool whenSet;
};
// Has no value or style of its own; whenSet becomes bit 0x80 of the flag byte that state condition
// i also uses.
struct VisibilityCondition {
  uint32_t tag;
  bool whenSet;
};

// A control property record with no tags.
class Item {
 public:
  Item(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t frameKind = 5, uint8_t touchMode = 0)
      : bytes() {
    KPN::Utility::WriteLe16(&bytes[14], static_cast<uint16_t>(left));
    KPN::Utility::WriteLe16(&bytes[16], static_cast<uint16_t>(top));
    KPN::Utility::WriteLe16(&bytes[18], static_cast<uint16_t>(right));
    KPN::Utility::WriteLe16(&bytes[20], static_cast<uint16_t>(bottom));
    bytes[22] = frameKind;
    bytes[23] = touchMode;
    // Fills the twelve words from 28 to 75 (four geometry, four state, four visibility tags) with
    // the no-tag mark, since a zero left there would read as tag 0.
    for (int o = 28; o < 76; o += 4) KPN::Utility::WriteLe32(&bytes[o], 0xFFFFFFFFu);
  }
  Item& Geometry(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    KPN::Utility::WriteLe32(&bytes[28], x);
    KPN::Utility::WriteLe32(&bytes[32], y);
    KPN::Utility::WriteLe32(&bytes[36], width);
    KPN::Utility::WriteLe32(&bytes[40], height);
    return *this;
  }
  Item& States(const std::vector<StateCondition>& conditions) {
    // Takes at most four conditions: a fifth tag would land at 60, on the first visibility tag,
    // and a fifth value at 96, on the styles.
    for (std::size_t i = 0; i < conditions.size(); ++i) {
      KPN::Utility::WriteLe32(&bytes[44 + 4 * i], conditions[i].tag);
      KPN::Utility::WriteLe32(&bytes[80 + 4 * i], conditions[i].value);
      bytes[96 + i] = conditions[i].style;
      // Changes bit 0x40 alone, so States and Visibility can be called in either order.
      bytes[76 + i] = static_cast<uint8_t>((bytes[76 + i] & ~0x40) | (conditions[i].whenSet ? 0x40 : 0));
    }
    bytes[100] = static_cast<uint8_t>(conditions.size());
    return *this;
  }
  Item& Visibility(const std::vector<VisibilityCondition>& conditions) {
    for (std::size_t i = 0; i < conditions.size(); ++i) {
      KPN::Utility::WriteLe32(&bytes[60 + 4 * i], conditions[i].tag);
      bytes[76 + i] = static_cast<uint8_t>((bytes[76 + i] & ~0x80) | (conditions[i].whenSet ? 0x80 : 0));
    }
    bytes[101] = static_cast<uint8_t>(conditions.size());
    return *this;
  }
  const uint8_t* Data() const { return bytes.data(); }
  // Points into this item at the first geometry tag, so it is valid only while the item lives.
  const uint8_t* Binding() const { return bytes.data() + 28; }

  std::array<uint8_t, 104> bytes;
};

// An 8-byte colour block: kind 0 constant, 1 tag value, else a value map.
inline std::array<uint8_t, 8> Colour(uint8_t kind, uint32_t colourOrTag, uint16_t map = 0xFFFF) {
  std::array<uint8_t, 8> b{};
  b[0] = kind;
  KPN::Utility::WriteLe16(&b[2], map);
  KPN::Utility::WriteLe32(&b[4], colourOrTag);
  return b;
}

// A shape record (type 3, 32 bytes; 36 with corners).
inline std::vector<uint8_t> Shape(bool filled, uint32_t lineWidth, const std::array<uint8_t, 8>& line,
                                  const std::array<uint8_t, 8>& fill, uint8_t blinkFlags = 0,
                                  bool outlineBlinks = false, bool fillBlinks = false, uint32_t blinkTag1 = 0xFFFFFFFFu,
                                  uint32_t blinkTag2 = 0xFFFFFFFFu) {
  std::vector<uint8_t> s(36, 0);
  // Bit 7 means not filled. The mask keeps blinkFlags out of bits 7 and 0: an unfilled shape with
  // flags 0xFF gives 0xFE.
  s[0] = static_cast<uint8_t>((filled ? 0 : 0x80) | (blinkFlags & 0x7E));
  s[1] = outlineBlinks ? 1 : 0;
  s[2] = fillBlinks ? 1 : 0;
  KPN::Utility::WriteLe32(&s[4], lineWidth);
  std::copy(line.begin(), line.end(), s.begin() + 8);
  std::copy(fill.begin(), fill.end(), s.begin() + 16);
  KPN::Utility::WriteLe32(&s[24], blinkTag1);
  KPN::Utility::WriteLe32(&s[28], blinkTag2);
  return s;
}

}  // namespace ControlRecords
