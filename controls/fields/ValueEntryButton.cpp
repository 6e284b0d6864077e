/*
 * Passes record and source on to the text button and turns the keyboard id into its passive flag,
 * 0xFFFF giving true.
 */
#include "controls/fields/ValueEntryButton.h"

namespace KPN {
namespace Controls {

ValueEntryButton::ValueEntryButton(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                                   const TableColors& frameSettings, uint16_t keyboardId)
    : TextButton(owner, record, source, frameSettings, keyboardId == kNoKeyboard), m_keyboardId(keyboardId) {}

}  // namespace Controls
}  // namespace KPN
