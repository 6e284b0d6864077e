// The control property record in the layout of the project's screen-item
// records, as controls made at run time (not read from the project) get it:
// only the rectangle and the two option bytes are set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace KPN {
namespace Controls {

class ControlRecord {
 public:
  static constexpr std::size_t kSize = 104;
  static constexpr std::size_t kRectOffset = 14;
  static constexpr std::size_t kFirstOptionOffset = 22;
  static constexpr std::size_t kSecondOptionOffset = 23;

  // Four 16-bit values, stored in this order, little-endian.
  struct Rect {
    int16_t x1, y1, x2, y2;
  };

  // The meaning of the two option bytes belongs to the control that reads
  // the record.
  ControlRecord(const Rect& rect, uint8_t firstOption, uint8_t secondOption);

  const uint8_t* Data() const { return m_bytes.data(); }
  Rect GetRect() const;
  uint8_t GetFirstOption() const { return m_bytes[kFirstOptionOffset]; }
  uint8_t GetSecondOption() const { return m_bytes[kSecondOptionOffset]; }

 private:
  std::array<uint8_t, kSize> m_bytes;
};

}  // namespace Controls
}  // namespace KPN
