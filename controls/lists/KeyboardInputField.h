// The input field of a keyboard screen: one framed row with the text being
// typed, or, while the keyboard is a pick list, the list's entries, of
// which the entry touched becomes the keyboard's text (Enter then writes
// it into the value the list was opened for).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/keyboards/KeyboardInputFieldAbs.h"
#include "controls/lists/EntryList.h"
#include "controls/lists/EntryTextField.h"

namespace KPN {
namespace Controls {

class Keyboard;

class KeyboardInputField : public EntryTextField, public EntryList, public KeyboardInputFieldAbs {
 public:
  // Registers itself with the keyboard, its owner; the caller adds it to
  // its parent.
  KeyboardInputField(Keyboard& keyboard, const CGUIRect& rect, const VisualProperties& visual,
                     const FrameProperties& frame, uint8_t frameKind, const TableColors& frameSettings);

  // KeyboardInputFieldAbs
  void ShowPickList(std::unique_ptr<DialogBase> model, uint16_t kind, uint8_t column,
                    const std::string& current) override;
  void ShowInput() override;
  bool ShowsPickList() const override { return m_pickList; }
  void OnInputChanged() override;
  bool StepSelection(Step step) override;
  void MarkChanged() override;
  void UpdateEntryText() override { EntryList::UpdateEntryText(); }
  std::string GetEntryTextAt(int32_t index) const override;
  int32_t GetSelectedEntry() const override { return GetHelper().GetSelectedIndex(); }

  // EntryTextField: the choice goes to the open keyboard.
  bool IsReadyForText() const override;
  void TakeEntryText(const std::string& text) override;
  void RefreshText() override;

  // CGUIObject: the typed text takes no touches; a list does.
  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;

 private:
  Keyboard& m_keyboard;
  bool m_pickList = false;
};

}  // namespace Controls
}  // namespace KPN
