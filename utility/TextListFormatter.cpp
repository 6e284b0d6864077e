#include "utility/TextListFormatter.h"

#include <cmath>

namespace KPN {
namespace Utility {

TextListFormatter::TextListFormatter(const std::vector<std::string>* texts)
    : LabelFormatterBase(0), texts_(texts) {}

const std::string& TextListFormatter::Format(const void* axisValue) {
  const double value = ReadDouble(axisValue);
  text_.clear();
  if (!texts_ || std::isnan(value) || value >= 4294967296.0) return text_;
  const uint32_t index = value <= 0.0 ? 0u : uint32_t(value);
  if (index < texts_->size()) text_ = (*texts_)[index];
  return text_;
}

}  // namespace Utility
}  // namespace KPN
