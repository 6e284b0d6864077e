// A text object over the kit's rich text: laid out over several lines in
// the whole box, without overflow placement.
#pragma once

#include "controls/foundation/Text.h"

namespace KPN {
namespace Controls {

class RichText : public Text {
 public:
  RichText(CGUIObject* owner, const std::string& text, const CGUIRect* rect, const eC_Value& hMargin,
           const eC_Value& vMargin, const eC_Value& inset, bool creationFlag);

  void UpdateLayout() override;
};

}  // namespace Controls
}  // namespace KPN
