// The entry field of a tag (type id `ItemType::EntryField`): a text button that shows the
// formatted value and, when touched, lets a keyboard edit it. Passive when
// the field has no keyboard (id `kNoKeyboard`).
#pragma once

#include <cstdint>

#include "controls/buttons/Button.h"

namespace KPN {
namespace Controls {

class ValueEntryButton : public TextButton {
 public:
  static constexpr uint16_t kTypeId = 1010;
  static constexpr uint16_t kNoKeyboard = 0xFFFF;

  ValueEntryButton(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                   const TableColors& frameSettings, uint16_t keyboardId);
  uint16_t GetKeyboardId() const { return m_keyboardId; }

 private:
  uint16_t m_keyboardId;
};

}  // namespace Controls
}  // namespace KPN
