/*
 * Turns the kit's touch events into a button's press and release actions. A press sets the pressed
 * look and a pending mark, which the handlers for lifting and clicking read and clear to decide
 * whether the release action is due. In long-click and double-click mode an armed flag must be set
 * by the matching gesture first. The auto-repeat timer runs the release action while the button is
 * held, and dragging off and back ends and restarts that hold.
 */
#include "controls/buttons/Button.h"

#include <algorithm>

#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/Layer.h"
#include "controls/foundation/TextLayer.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUITimer.h"

namespace KPN {
namespace Controls {

namespace {
const uint8_t kAutoRepeatBit = 0x40;
}

ButtonBase::ButtonBase(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                       const TableColors& frameSettings, bool passive)
    : ValueScreenControl(nullptr, owner, record, source),
      m_autoRepeat(record && (record[kTouchModeOffset] & kAutoRepeatBit) != 0),
      m_passive(passive) {
  // release() gives up the smart pointer's ownership, so a frame that was made has to be handed on
  // right below. Without a record the frame kind is 0.
  Layer* frame = CreateFrameLayer(this, frameSettings, record ? record[kFrameKindOffset] : 0, 1).release();
  if (frame) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
  }
}

// The animation stops before the actions go, because a timer tick runs the release action.
ButtonBase::~ButtonBase() {
  StopAnimation();
  m_releaseAction.reset();
  m_pressAction.reset();
}

DisplayableValue* ButtonBase::GetKeyboardValue() { return FormatterOf(*this); }

void ButtonBase::TriggerAction(bool released) {
  if (!released) {
    if (m_pressAction && !m_skipPress) m_pressAction->Execute(0, 0);
  } else if (m_releaseAction && !m_skipRelease) {
    m_releaseAction->Execute(0, 0);
  }
}

void ButtonBase::SetPressedLook(bool on) {
  m_pressed = on;
  InvalidateArea();
}

// Leaves the repeat count alone; StopRepeat sets it back to 0, so that the next hold begins with
// the slow first interval again.
void ButtonBase::StartRepeat() {
  if (m_autoRepeat) CGUITimer::Instance().AddAnimationCallback(this, kFirstRepeatMs);
}

void ButtonBase::StopRepeat() {
  if (!m_autoRepeat) return;
  CGUITimer::Instance().RemoveAnimationCallback(this);
  m_repeatCount = 0;
}

// Declines in the double-click and long-click modes, whose presses come through DoDoubleClick and
// DoLongClick. The pending mark is set before the press action runs.
eC_Bool ButtonBase::DoButtonDown(const eC_Value&, const eC_Value&) {
  if (m_passive || IsDoubleClickMode() || IsLongClickMode()) return false;
  SetPressedLook(true);
  StartRepeat();
  SetPressPending(true);
  TriggerAction(false);
  return true;
}

eC_Bool ButtonBase::DoLongClick(const eC_Value& x, const eC_Value& y) {
  if (!IsLongClickMode()) return false;
  SetLongClickArmed(true);
  StartRepeat();
  SetPressPending(true);
  if (m_pressAction) {
    StorePosition(x, y);
    TriggerAction(false);
  }
  return true;
}

// The kit delivers a second tap soon after the first as a double click in
// place of its press. A key in click mode takes it as one more press, here
// and once: left to the kit's press delivery as well, the press action ran
// twice, and an object behind the key that took the double click would
// have swallowed the tap. A double-click key is pressed by it, once.
eC_Bool ButtonBase::DoDoubleClick(const eC_Value& x, const eC_Value& y) {
  if (m_passive || IsLongClickMode()) return false;
  if (!IsDoubleClickMode()) return DoButtonDown(x, y);
  StartRepeat();
  SetPressedLook(true);
  SetPressPending(true);
  SetDoubleClickArmed(true);
  // An auto-repeat key leaves out its press action here; the ticks started above run its release
  // action.
  if (m_pressAction && !m_autoRepeat) {
    StorePosition(x, y);
    TriggerAction(false);
  }
  return true;
}

eC_Bool ButtonBase::DoClick(const eC_Value& x, const eC_Value& y) {
  if (m_passive) return false;
  if (IsDoubleClickMode() && !IsDoubleClickArmed()) return false;
  if (IsLongClickMode() && !IsLongClickArmed()) return false;
  // Read before it is cleared below, as the choice at the end still needs it.
  const bool pending = IsPressPending();
  StopRepeat();
  SetPressedLook(false);
  SetDoubleClickArmed(false);
  SetLongClickArmed(false);
  StorePosition(x, y);
  SnapParentBack();
  SetPressPending(false);
  // An auto-repeat key gets its release action only while a press is still pending, so a click
  // after DoButtonUp has cleared the mark adds no further run.
  if (!m_autoRepeat || pending) TriggerAction(true);
  return true;
}

eC_Bool ButtonBase::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  if (m_passive) return false;
  SnapParentBack();
  StorePosition(x, y);
  const bool pending = IsPressPending();
  SetPressPending(false);
  // With both actions present the release runs wherever the touch ends, so a started press gets
  // its counterpart. With only one, the touch must end inside the button with a press pending, and
  // in double-click mode the button must be armed.
  if (m_pressAction && m_releaseAction) {
    TriggerAction(true);
  } else if (!(IsDoubleClickMode() && !IsDoubleClickArmed())) {
    if (GetAbsRect().Contains(x, y) && pending) TriggerAction(true);
  }
  if (IsDoubleClickMode()) SetDoubleClickArmed(false);
  if (IsLongClickMode()) SetLongClickArmed(false);
  StopRepeat();
  SetPressedLook(false);
  return true;
}

// Tick 1 runs the release action, tick 2 only changes the interval to 100 ms, ticks 3 to 51 run it
// 49 times, tick 52 only changes to 10 ms, and later ticks run it again.
void ButtonBase::DoAnimate(const eC_Value&) {
  ++m_repeatCount;
  if (m_repeatCount == 2) {
    CGUITimer::Instance().AddAnimationCallback(this, kSecondRepeatMs);
    return;
  }
  if (m_repeatCount == 52) {
    CGUITimer::Instance().AddAnimationCallback(this, kThirdRepeatMs);
    return;
  }
  TriggerAction(true);
}

void ButtonBase::SnapParentBack() {
  if (!m_snapParentBack) return;
  CGUICompositeObject* parent = GetParent();
  CGUICompositeObject* grand = parent ? parent->GetParent() : nullptr;
  if (!grand) return;
  // Per axis: the parent may not leave a gap inside its grandparent.
  auto clamp = [](eC_Value offset, eC_Value own, eC_Value outer) {
    // With own 300 and outer 100 the difference is -200: an offset of -250 becomes -200, and 30
    // becomes 0. A parent no larger than its grandparent goes to 0.
    const eC_Value difference = outer - own;
    if (difference >= 0) return eC_Value(0);
    return std::min<eC_Value>(0, std::max(offset, difference));
  };
  const eC_Value x = clamp(parent->GetRelXPos(), parent->GetWidth(), grand->GetWidth());
  const eC_Value y = clamp(parent->GetRelYPos(), parent->GetHeight(), grand->GetHeight());
  if (x != parent->GetRelXPos() || y != parent->GetRelYPos()) {
    parent->SetRelXPos(x);
    parent->SetRelYPos(y);
    parent->InvalidateArea();
  }
}

Button::Button(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
               const TableColors& frameSettings, bool passive)
    : ButtonBase(owner, record, source, frameSettings, passive) {}

eC_Bool Button::DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) {
  if (IsPassive()) return false;
  const bool inside = GetAbsRect().Contains(x, y);
  // A press-and-release button gets a real release on sliding off and a real press on coming back.
  // For other buttons only the look and the repeat change, so the press action does not run twice.
  if (!inside && IsPressed()) {
    StopRepeat();
    if (m_pressAndRelease) ButtonBase::DoButtonUp(x, y);
    SetPressedLook(false);
  } else if (inside && !IsPressed()) {
    StartRepeat();
    if (m_pressAndRelease) ButtonBase::DoButtonDown(x, y);
    SetPressedLook(true);
  }
  if (GetSnapParentBack()) {
    auto* screen = dynamic_cast<ScreenContainer*>(GetOwner());
    CGUICompositeObject* parent = GetParent();
    // The parent follows the finger without limits here; SnapParentBack pulls it into range when
    // the touch ends.
    if (screen && screen->IsMovable() && parent) {
      parent->SetRelXPos(parent->GetRelXPos() + dx);
      parent->SetRelYPos(parent->GetRelYPos() + dy);
      parent->InvalidateArea();
    }
  } else if (!IsLongClickMode() && !IsDoubleClickMode()) {
    SetPressPending(true);
  }
  return true;
}

void Button::EndPressIfHeld(bool wasPressedObject, bool on) {
  if (!on || !m_pressAndRelease || !wasPressedObject) return;
  // With both actions set, DoButtonUp runs the release without testing the position, so -1, -1
  // serves as well as a touch point.
  ButtonBase::DoButtonUp(-1, -1);
  if (CGUI* gui = CGUI::Instance()) gui->ReleasePressedObject(this);
}

// Whether the button is held is asked before the base call, so the answer does not depend on what
// hiding does to the pressed object.
void Button::SetInvisible(bool on) {
  CGUI* gui = CGUI::Instance();
  const bool held = gui && gui->GetPressedObject() == this;
  ButtonBase::SetInvisible(on);
  EndPressIfHeld(held, on);
}

void Button::SetDisabled(bool on) {
  CGUI* gui = CGUI::Instance();
  const bool held = gui && gui->GetPressedObject() == this;
  ButtonBase::SetDisabled(on);
  EndPressIfHeld(held, on);
}

void TextButton::SetStateText(uint32_t state, const std::string& text) {
  // A state whose top layer is missing or holds no text keeps what it has; the type test is what
  // makes the cast valid.
  Layer* top = GetStateTopLayer(state);
  if (top && top->IsTextLayer()) static_cast<TextLayer*>(top)->SetText(text);
  InvalidateArea();
}

}  // namespace Controls
}  // namespace KPN
