#include "controls/foundation/CompositeControl.h"

namespace KPN {
namespace Controls {

CompositeControl::CompositeControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect,
                                   bool operable, bool longClickMode, bool doubleClickMode)
    : CGUICompositeObject(parent, rect.GetX1(), rect.GetY1(), rect.GetWidth(), rect.GetHeight(), 0),
      Control(this, owner, operable, longClickMode, doubleClickMode) {
  // Children stay reachable: a composite that takes no touches lets them
  // through instead of hiding them.
  SetClickThrough(!IsOperable());
}

CompositeControl::~CompositeControl() = default;

}  // namespace Controls
}  // namespace KPN
