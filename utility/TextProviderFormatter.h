// Scale label showing the runtime's text of the number given by the value.
#pragma once

#include <functional>

#include "utility/LabelFormatter.h"

namespace KPN {
namespace Utility {

class TextProviderFormatter : public LabelFormatterBase {
 public:
  // Where the runtime's texts come from: the GUI runner installs its
  // text-by-number lookup here when it starts.
  using TextSource = std::function<std::string(int32_t textNumber)>;
  static void SetTextSource(TextSource source);

  explicit TextProviderFormatter(int32_t value);

  // The text whose number is the value truncated toward zero; empty while
  // no text source is installed.
  const std::string& Format(const void* axisValue) override;

 private:
  [[maybe_unused]] int32_t m_value;  // kept as given; the label depends on the axis value only
};

}  // namespace Utility
}  // namespace KPN
