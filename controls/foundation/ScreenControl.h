// Screen objects on a plain kit object: the screen-object header, the kit
// object and the control part, in this order. ScreenControl draws its
// layers; ValueScreenControl shows one value and takes its touch mode from
// the control property record. A non-operable object takes no touches.
#pragma once

#include <cstdint>
#include <utility>

#include "controls/foundation/Control.h"
#include "render/ScreenObject.h"
#include "platform/guikit/CGUIObject.h"

namespace KPN {
namespace Controls {

// The screen-object header, the kit object and a control part (Control or
// ValueControl), in this order; the header answers from the control part.
template <class Part>
class PlainScreenObject : public ScreenObject, public CGUIObject, public Part {
 public:
  template <class... Args>
  explicit PlainScreenObject(CGUICompositeObject* parent, Args&&... args)
      : CGUIObject(parent, 0, 0, 0, 0), Part(this, std::forward<Args>(args)...) {}

  // ScreenObject
  bool GetFlag() const override { return Control::GetFlag(); }
  uint16_t GetTypeId() const override { return Control::GetTypeId(); }
  int32_t GetIndex() const override { return Control::GetIndex(); }
  bool DrawLayers() override { return Control::DrawLayers(); }

  // CGUIObject
  eC_Bool DoDraw() override { return Control::DrawState(); }
};

class ScreenControl : public PlainScreenObject<Control> {
 public:
  // An empty rectangle; not operable.
  ScreenControl(CGUICompositeObject* parent, ScreenContainerAbs* owner);
  // The rectangle of the control property record (bytes 14..21, whole
  // pixels) and the touch flags given.
  ScreenControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* record, bool operable,
                bool longClickMode, bool doubleClickMode);
  ~ScreenControl() override;

  // Sets the kit object's rectangle from a control property record.
  static void SetRectFromRecord(CGUIObject& object, const uint8_t* record);
  // The screen object a control part belongs to; null for control parts of
  // other screen objects.
  static ScreenControl* FromControl(Control* control) { return dynamic_cast<ScreenControl*>(control); }
};

class ValueScreenControl : public PlainScreenObject<ValueControl> {
 public:
  // Rectangle and touch mode (byte 23) from the control property record;
  // the value source's tag is subscribed at once.
  ValueScreenControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* record,
                     ValueSourceAbs* source);
  ~ValueScreenControl() override;
};

}  // namespace Controls
}  // namespace KPN
