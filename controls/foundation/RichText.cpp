/*
 * Wraps a new rich text kit object in the text base class and turns single-line mode off.
 */
#include "controls/foundation/RichText.h"

#include "platform/guikit/CGUIRichText.h"

namespace KPN {
namespace Controls {

RichText::RichText(CGUIObject* owner, const std::string& text, const CGUIRect* rect, const eC_Value& hMargin,
                   const eC_Value& vMargin, const eC_Value& inset, bool creationFlag)
    : Text(new CGUIRichText(owner, eC_String()), owner, text, rect, hMargin, vMargin, inset, creationFlag) {
  SetSingleLine(false);
}

// The margins give the position and the available area the size; the text's own extent is not
// asked for.
void RichText::UpdateLayout() {
  ComputeBox();
  Store(HMargin(), VMargin(), GetAvailableWidth(), GetAvailableHeight());
}

}  // namespace Controls
}  // namespace KPN
