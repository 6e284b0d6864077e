// Screen objects that hold other kit objects: the screen-object header, a
// kit composite and the control part. The composite draws the control's
// state beneath its children and its extra layers above them.
#pragma once

#include "controls/foundation/Control.h"
#include "render/ScreenObject.h"
#include "platform/guikit/CGUICompositeObject.h"

namespace KPN {
namespace Controls {

class CompositeControl : public ScreenObject, public CGUICompositeObject, public Control {
 public:
  // rect: the kit rectangle (x, y, width, height in 16.16 as x1, y1, x2, y2
  // of a rectangle at x, y). Not hit-testable unless operable.
  CompositeControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect, bool operable,
                   bool longClickMode, bool doubleClickMode);
  ~CompositeControl() override;

  // ScreenObject
  bool GetFlag() const override { return Control::GetFlag(); }
  uint16_t GetTypeId() const override { return Control::GetTypeId(); }
  int32_t GetIndex() const override { return Control::GetIndex(); }

  // CGUIObject
  eC_Bool DoDraw() override { return Control::DrawState(); }
  eC_Bool DoPostDraw() override { return Control::DrawLayers(); }
};

}  // namespace Controls
}  // namespace KPN
