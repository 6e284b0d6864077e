// The input field of a keyboard screen as the keyboard sees it: it shows
// the text being typed, or, while the keyboard is a pick list, the list's
// entries, of which the operator's choice becomes the keyboard's text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/foundation/DialogBase.h"

namespace KPN {
namespace Controls {

class KeyboardInputFieldAbs {
 public:
  // Steps of the entry selection (the scroll keys of list screens).
  enum class Step { Previous, Next, PageUp, PageDown };

  virtual ~KeyboardInputFieldAbs() = default;
  // The list for this opening (taken): rows of the entry kind, and the
  // column whose text the keyboard takes (0xFF: all, joined by tabs). The
  // entry whose text equals current is selected.
  virtual void ShowPickList(std::unique_ptr<DialogBase> model, uint16_t kind, uint8_t column,
                            const std::string& current) = 0;
  // Back to the typed text (the list is dropped).
  virtual void ShowInput() = 0;
  virtual bool ShowsPickList() const = 0;
  // The typed text changed: shown again.
  virtual void OnInputChanged() = 0;
  virtual bool StepSelection(Step step) = 0;
  // The list's data changed (a user was locked): drawn anew.
  virtual void MarkChanged() = 0;
  // The selected entry's text goes to the keyboard again.
  virtual void UpdateEntryText() = 0;
  // The text of the entry shown at that index (column as for the choice).
  virtual std::string GetEntryTextAt(int32_t index) const = 0;
  virtual int32_t GetSelectedEntry() const = 0;
};

}  // namespace Controls
}  // namespace KPN
