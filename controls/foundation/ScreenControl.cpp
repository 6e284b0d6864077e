/*
 * Gives screen objects their rectangle and touch behaviour from a control property record. Both
 * classes build the kit object and the control part first, then set the rectangle, and last derive
 * hit testing from whether the control is operable. Without a record the rectangle stays empty.
 */
#include "controls/foundation/ScreenControl.h"

#include "project/file/ByteFields.h"

namespace KPN {
namespace Controls {

void ScreenControl::SetRectFromRecord(CGUIObject& object, const uint8_t* record) {
  auto at = [record](std::size_t offset) {
    // The cast restores the sign, so objects may start left of or above their parent: 0xFFF6 reads
    // as -10.
    return static_cast<int16_t>(KPN::DeSer::U16At(record, kRectOffset + offset));
  };
  const int16_t left = at(0), top = at(2), right = at(4), bottom = at(6);
  object.SetRelXPos(eC_FromInt(left));
  object.SetRelYPos(eC_FromInt(top));
  // The record holds edges, not sizes: left -10 and right 90 give a width of 100. The subtraction
  // is done in int, so it cannot overflow 16 bits.
  object.SetWidth(eC_FromInt(right - left));
  object.SetHeight(eC_FromInt(bottom - top));
}

ScreenControl::ScreenControl(CGUICompositeObject* parent, ScreenContainerAbs* owner)
    : PlainScreenObject<Control>(parent, owner, false, false, false) {
  SetHitTestable(IsOperable());
}

ScreenControl::ScreenControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* record,
                             bool operable, bool longClickMode, bool doubleClickMode)
    : PlainScreenObject<Control>(parent, owner, operable, longClickMode, doubleClickMode) {
  if (record) SetRectFromRecord(*this, record);
  SetHitTestable(IsOperable());
}

ScreenControl::~ScreenControl() = default;

namespace {
Control::TouchMode ModeOf(const uint8_t* record) {
  // Without a record the control takes no touches of any kind.
  return record ? Control::TouchModeOf(record[Control::kTouchModeOffset]) : Control::TouchMode{false, false, false};
}
}  // namespace

// The touch mode is read inside the base initialiser because the value part takes its flags at
// construction.
ValueScreenControl::ValueScreenControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* record,
                                       ValueSourceAbs* source)
    : PlainScreenObject<ValueControl>(parent, owner, source, ModeOf(record).operable, ModeOf(record).longClick,
                                      ModeOf(record).doubleClick) {
  if (record) ScreenControl::SetRectFromRecord(*this, record);
  SetHitTestable(IsOperable());
}

ValueScreenControl::~ValueScreenControl() = default;

}  // namespace Controls
}  // namespace KPN
