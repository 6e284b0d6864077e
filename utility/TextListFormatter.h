// Scale label taken from a list of texts by the axis value as index.
#pragma once

#include <vector>

#include "utility/LabelFormatter.h"

namespace KPN {
namespace Utility {

class TextListFormatter : public LabelFormatterBase {
 public:
  // The list belongs to the scale and outlives the formatter.
  explicit TextListFormatter(const std::vector<std::string>* texts);

  // The text at the value truncated toward zero (negative values give the
  // first text); the empty text past the end of the list.
  const std::string& Format(const void* axisValue) override;

 private:
  const std::vector<std::string>* m_texts;
};

}  // namespace Utility
}  // namespace KPN
