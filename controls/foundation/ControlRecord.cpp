/*
 * Packs a rectangle and two option bytes into a control property record and reads the rectangle
 * back. Both directions go through the two helpers below, which work byte by byte, so the record
 * needs no 16-bit alignment.
 */
#include "controls/foundation/ControlRecord.h"

#include "project/file/ByteFields.h"

namespace KPN {
namespace Controls {

namespace {

// Negative coordinates keep their two's complement bits: -2 becomes 0xFFFE and is stored as FE,
// FF.
void PutInt16(uint8_t* at, int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  at[0] = static_cast<uint8_t>(bits & 0xFF);
  at[1] = static_cast<uint8_t>(bits >> 8);
}

int16_t GetInt16(const uint8_t* at) { return static_cast<int16_t>(KPN::DeSer::U16At(at, 0)); }

}  // namespace

// The empty initialiser zeroes the array, so bytes not written here read as 0.
ControlRecord::ControlRecord(const Rect& rect, uint8_t firstOption, uint8_t secondOption) : m_bytes() {
  uint8_t* r = &m_bytes[kRectOffset];
  PutInt16(r, rect.x1);
  PutInt16(r + 2, rect.y1);
  PutInt16(r + 4, rect.x2);
  PutInt16(r + 6, rect.y2);
  m_bytes[kFirstOptionOffset] = firstOption;
  m_bytes[kSecondOptionOffset] = secondOption;
}

ControlRecord::Rect ControlRecord::GetRect() const {
  const uint8_t* r = &m_bytes[kRectOffset];
  return Rect{GetInt16(r), GetInt16(r + 2), GetInt16(r + 4), GetInt16(r + 6)};
}

}  // namespace Controls
}  // namespace KPN
