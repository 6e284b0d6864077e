#include "platform/comm/KQL/Exception.h"

#include <cstdint>

namespace KQL {

int ToInt32(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) throw BadConversion(text);
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') throw BadConversion(text);
    value = value * 10 + (text[i] - '0');
    if (value > 2147483648LL) throw BadConversion(text);
  }
  if (negative) value = -value;
  if (value > 2147483647LL) throw BadConversion(text);
  return static_cast<int>(value);
}

}  // namespace KQL
