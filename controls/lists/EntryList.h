// The selection list of an entry text field: a framed composite whose
// rows show the model's entries by one of six entry kinds, and which
// writes the chosen entry (one column, or all joined by tabs) into the
// field after each touch.
#pragma once

#include <cstdint>
#include <string>

#include "controls/lists/EntryTextField.h"
#include "controls/lists/FramedComposite.h"

namespace KPN {
namespace Controls {

class EntryList : public FramedComposite {
 public:
  static constexpr uint8_t kAllColumns = 0xFF;

  // kind: 1 to 6; column: the model column written, kAllColumns for all.
  EntryList(CGUICompositeObject* parent, ScreenContainerAbs* owner, EntryTextField* field, const CGUIRect& rect,
            DialogBase* model, std::unique_ptr<SeparatorLayer> rowLayer, const VisualProperties& visual,
            const FrameProperties& frame, uint8_t frameKind, uint8_t rowHeight, const TableColors& frameSettings,
            uint16_t kind, uint8_t column);

  void BuildRows() override;
  void UpdateEntryText();
  // The text the field gets for the current entry.
  std::string EntryText() const;
  // The same for the entry of that index (empty outside the list).
  std::string EntryTextAt(int32_t index) const;

  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override;

  uint16_t GetKind() const { return m_kind; }
  uint8_t GetColumn() const { return m_column; }

 protected:
  // Another content with its entry kind and column (the model is taken).
  void ShowContent(DialogBase* model, uint16_t kind, uint8_t column) {
    m_kind = kind;
    m_column = column;
    ReplaceModel(model);
  }

 private:
  uint16_t m_kind;
  EntryTextField* m_field;
  uint8_t m_column;
};

}  // namespace Controls
}  // namespace KPN
