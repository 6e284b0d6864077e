/*
 * Runs one entry list in two modes by swapping the model beneath it: a one-entry model with the
 * typed text, or a pick list handed in by the caller. m_pickList records the mode, and touches,
 * stepping and the handing over of text work only while it is set. The typed text is not stored
 * here but read from the keyboard, so a change of input needs just a redraw.
 */
#include "controls/lists/KeyboardInputField.h"

#include "controls/keyboards/Keyboard.h"

namespace KPN {
namespace Controls {

namespace {

// The one entry of a field that shows the typed text: as the keyboard shows
// it, masked where the value is a password.
class TypedTextModel : public DialogBase {
 public:
  explicit TypedTextModel(const Keyboard& keyboard) : DialogBase(1), m_keyboard(keyboard) { SetEntryCount(1); }
  std::string GetEntryText(uint32_t entry, uint32_t) const override {
    if (entry != 0) return std::string();
    // Asked of the keyboard at each call, so masking and text follow its present state without any
    // notice to this model.
    return m_keyboard.GetShownText(m_keyboard.IsTextMasked(), m_keyboard.GetEditText());
  }

 private:
  const Keyboard& m_keyboard;
};

}  // namespace

KeyboardInputField::KeyboardInputField(Keyboard& keyboard, const CGUIRect& rect, const VisualProperties& visual,
                                       const FrameProperties& frame, uint8_t frameKind,
                                       const TableColors& frameSettings)
    : EntryList(nullptr, &keyboard, this, rect, new TypedTextModel(keyboard), nullptr, visual, frame, frameKind, 0,
                frameSettings, 1, 0),
      m_keyboard(keyboard) {
  BuildRows();
  // No row of the typed text is highlighted as a choice.
  GetHelper().ClearSelection();
  keyboard.RegisterInputField(this, this);
}

void KeyboardInputField::ShowPickList(std::unique_ptr<DialogBase> model, uint16_t kind, uint8_t column,
                                      const std::string& current) {
  // Without a model there is nothing to pick from, so the field goes back to the typed text, even
  // if a list was showing.
  if (!model) return ShowInput();
  m_pickList = true;
  ShowContent(model.release(), kind, column);
  // The entry the value holds now is the one chosen until another is touched.
  int32_t chosen = -1;
  // The first match wins: with entries A, B, B and the value B, entry 1 is chosen. An empty value
  // matches nothing, not even an empty entry.
  for (uint32_t i = 0; i < GetModel().GetEntryCount() && chosen < 0; ++i)
    if (!current.empty() && GetEntryTextAt(int32_t(i)) == current) chosen = int32_t(i);
  if (chosen >= 0)
    GetHelper().SelectItem(chosen);
  else
    GetHelper().ClearSelection();
}

void KeyboardInputField::ShowInput() {
  // Already showing the typed text, so the model and its rows are kept.
  if (!m_pickList) return;
  m_pickList = false;
  ShowContent(new TypedTextModel(m_keyboard), 1, 0);
  GetHelper().ClearSelection();
}

void KeyboardInputField::OnInputChanged() {
  // A pick list does not show the typed text, so typing changes nothing visible in it.
  if (m_pickList) return;
  MarkRedraw();
  InvalidateArea();
}

bool KeyboardInputField::StepSelection(Step step) {
  // False tells the caller that the step was not used here.
  if (!m_pickList) return false;
  ListBoxHelper& helper = GetHelper();
  switch (step) {
    case Step::Previous: helper.SelectPreviousItem(); break;
    case Step::Next: helper.SelectNextItem(); break;
    case Step::PageUp: helper.SelectPageUp(); break;
    case Step::PageDown: helper.SelectPageDown(); break;
  }
  MarkChanged();
  return true;
}

void KeyboardInputField::MarkChanged() {
  MarkRedraw();
  InvalidateArea();
}

std::string KeyboardInputField::GetEntryTextAt(int32_t index) const { return EntryTextAt(index); }

bool KeyboardInputField::IsReadyForText() const { return m_pickList && m_keyboard.IsOpen(); }

void KeyboardInputField::TakeEntryText(const std::string& text) { m_keyboard.SetString(text); }

void KeyboardInputField::RefreshText() { m_keyboard.NotifyEditValue(); }

eC_Bool KeyboardInputField::DoClick(const eC_Value& x, const eC_Value& y) {
  return m_pickList ? EntryList::DoClick(x, y) : false;
}

eC_Bool KeyboardInputField::DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) {
  return m_pickList ? EntryList::DoDrag(dx, dy, x, y) : false;
}

eC_Bool KeyboardInputField::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  return m_pickList ? EntryList::DoButtonDown(x, y) : false;
}

eC_Bool KeyboardInputField::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  return m_pickList ? EntryList::DoButtonUp(x, y) : false;
}

}  // namespace Controls
}  // namespace KPN
