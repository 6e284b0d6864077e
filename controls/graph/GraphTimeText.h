// The value source of a button linked to a trend graph's start, stop or
// ruler time: it holds the graph's time value and shows it in the button's
// time format. The button subscribes its tag like any value source; the
// handler beside it refreshes the text when the time changes.
#pragma once

#include "controls/foundation/Control.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "utility/LabelFormatter.h"

#include <cstdint>
#include <memory>
#include <string>

class Value;

namespace KPN {
namespace Controls {

class GraphTimeText : public ValueSourceAbs {
 public:
  // Other kinds than the three time links keep no value and no formatter.
  GraphTimeText(std::shared_ptr<Value> time, Control* button, const std::string& formatName, uint16_t kind);

  Value* GetTag() const override { return m_time.get(); }
  uint16_t GetKind() const { return m_kind; }
  // The formatted time; empty without value.
  std::string Format() const;
  // Sets the button's text to the formatted time (nothing without button).
  void Refresh();

 private:
  Control* m_button;
  uint16_t m_kind;
  std::shared_ptr<Value> m_time;
  std::unique_ptr<Utility::LabelFormatter> m_formatter;
};

// The value handler of a time button: refreshes its time text.
class GraphTimeTextRefresh : public ValueHandlerAbs {
 public:
  explicit GraphTimeTextRefresh(Control& button) : m_button(button) {}
  void OnValueChanged() override;

 private:
  Control& m_button;
};

}  // namespace Controls
}  // namespace KPN
