// A value source that owns the display formatter of its tag: buttons and
// fields read and format their value through it.
#pragma once

#include <memory>

#include "controls/foundation/Control.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "project/format/DisplayableValue.h"

namespace KPN {
namespace Controls {

class FormattedValueSource : public ValueSourceAbs {
 public:
  explicit FormattedValueSource(std::unique_ptr<DisplayableValue> formatter) : m_formatter(std::move(formatter)) {}
  Value* GetTag() const override { return m_formatter ? m_formatter->GetValue() : nullptr; }
  DisplayableValue* GetFormatter() const { return m_formatter.get(); }

 private:
  std::unique_ptr<DisplayableValue> m_formatter;
};

// The formatter behind a control's value source; null when it has none.
inline DisplayableValue* FormatterOf(const Control& control) {
  auto* source = dynamic_cast<FormattedValueSource*>(control.GetValueSource());
  return source ? source->GetFormatter() : nullptr;
}

}  // namespace Controls
}  // namespace KPN
