#include "utility/TextProviderFormatter.h"

#include <cmath>
#include <mutex>

namespace KPN {
namespace Utility {
namespace {

std::mutex g_sourceLock;
TextProviderFormatter::TextSource g_source;

int32_t ToTextNumber(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return int32_t(value);
}

}  // namespace

void TextProviderFormatter::SetTextSource(TextSource source) {
  std::lock_guard<std::mutex> guard(g_sourceLock);
  g_source = std::move(source);
}

TextProviderFormatter::TextProviderFormatter(int32_t value) : LabelFormatterBase(0), m_value(value) {}

const std::string& TextProviderFormatter::Format(const void* axisValue) {
  TextSource source;
  {
    std::lock_guard<std::mutex> guard(g_sourceLock);
    source = g_source;
  }
  const int32_t number = ToTextNumber(ReadDouble(axisValue));
  m_text = source ? source(number) : std::string();
  return m_text;
}

}  // namespace Utility
}  // namespace KPN
