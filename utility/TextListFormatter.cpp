#include "utility/TextListFormatter.h"

#include <cmath>

namespace KPN {
namespace Utility {

TextListFormatter::TextListFormatter(const std::vector<std::string>* texts) : LabelFormatterBase(0), m_texts(texts) {}

const std::string& TextListFormatter::Format(const void* axisValue) {
  const double value = ReadDouble(axisValue);
  m_text.clear();
  if (!m_texts || std::isnan(value) || value >= 4294967296.0) return m_text;
  const uint32_t index = value <= 0.0 ? 0u : uint32_t(value);
  if (index < m_texts->size()) m_text = (*m_texts)[index];
  return m_text;
}

}  // namespace Utility
}  // namespace KPN
