// Axis and scale label formatters: each turns one 8-byte axis value into a
// short text and keeps it, so repeated labels allocate nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace KPN {
namespace Utility {

class LabelFormatter {
 public:
  // Formats the 8-byte value at the address (a double or a millisecond time,
  // as the formatter reads it); the text stays valid until the next Format.
  virtual const std::string& Format(const void* axisValue) = 0;
  virtual ~LabelFormatter() = default;
};

class LabelFormatterBase : public LabelFormatter {
 protected:
  explicit LabelFormatterBase(size_t reservedCapacity, std::string format = std::string(), uint32_t bufferSize = 0)
      : m_format(std::move(format)), m_bufferSize(bufferSize) {
    m_text.reserve(reservedCapacity);
  }

  static double ReadDouble(const void* axisValue) {
    double value;
    std::memcpy(&value, axisValue, sizeof value);
    return value;
  }
  static uint64_t ReadMilliseconds(const void* axisValue) {
    uint64_t value;
    std::memcpy(&value, axisValue, sizeof value);
    return value;
  }

  std::string m_format;
  std::string m_text;
  uint32_t m_bufferSize;
};

}  // namespace Utility
}  // namespace KPN
