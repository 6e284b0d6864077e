// The text field that a selection list fills: it says whether it takes a
// text now, takes the chosen entry's text and redraws itself.
#pragma once

#include <string>

namespace KPN {
namespace Controls {

class EntryTextField {
 public:
  virtual ~EntryTextField() = default;
  virtual bool IsReadyForText() const = 0;
  virtual void TakeEntryText(const std::string& text) = 0;
  virtual void RefreshText() = 0;
};

}  // namespace Controls
}  // namespace KPN
