// Buttons: screen objects that run a press action when touched and a
// release action when released, with the touch modes click, long click and
// double click, auto-repeat on the kit timer, the pressed look of their
// frame layers and a touch that slides off and back. Button is the project
// button (press-and-release pairs end with their release when the button
// is hidden or disabled while held); TextButton keeps a text per state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/buttons/Action.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/keyboards/KeyboardTargetAbs.h"
#include "platform/guikit/CGUIAnimatable.h"

namespace KPN {
namespace Controls {

class ButtonBase : public ValueScreenControl, public CGUIAnimatable, public KeyboardTargetAbs {
 public:
  static constexpr eC_UInt kFirstRepeatMs = 1000;
  static constexpr eC_UInt kSecondRepeatMs = 100;
  static constexpr eC_UInt kThirdRepeatMs = 10;

  // record: the control property record (rectangle, frame kind byte 22,
  // touch byte 23 with auto-repeat in bit 6). source may be null; owned.
  // passive: the button's own touch handlers do nothing (value displays).
  ButtonBase(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source, const TableColors& frameSettings,
             bool passive);
  ~ButtonBase() override;

  // Owned; replaces (and deletes) an earlier one. Null removes it.
  void SetPressAction(Action* action) { m_pressAction.reset(action); }
  void SetReleaseAction(Action* action) { m_releaseAction.reset(action); }
  Action* GetPressAction() const { return m_pressAction.get(); }
  Action* GetReleaseAction() const { return m_releaseAction.get(); }
  void SetSkipPressAction(bool on) { m_skipPress = on; }
  void SetSkipReleaseAction(bool on) { m_skipRelease = on; }

  // released false: the press action, true: the release action (each
  // unless missing or skipped).
  void TriggerAction(bool released);

  bool IsPassive() const { return m_passive; }
  void SetPassive(bool on) { m_passive = on; }
  bool IsPressed() const { return m_pressed; }
  bool HasAutoRepeat() const { return m_autoRepeat; }
  uint32_t GetRepeatCount() const { return m_repeatCount; }
  void SetSnapParentBack(bool on) { m_snapParentBack = on; }
  bool GetSnapParentBack() const { return m_snapParentBack; }
  eC_Value GetTouchX() const { return m_touchX; }
  eC_Value GetTouchY() const { return m_touchY; }

  // The object a keyboard edits for this button: the button itself while
  // the system keyboards are in use, else null.
  ScreenObject* GetKeyboardTarget(bool usesSystemKeyboard) { return usesSystemKeyboard ? this : nullptr; }
  void ReapplyStateConditions() { ApplyStateConditions(nullptr, true); }

  // As what a keyboard edits: the button's value; while a keyboard edits
  // it the button reports a redraw request (a second touch closes it).
  DisplayableValue* GetKeyboardValue() override;
  CGUIObject* GetKeyboardAnchorObject() override { return this; }
  void BeginEditing() override { RequestRedraw(); }
  void CancelEditing() override { FlushRedraw(); }
  void EndEditing() override { FlushRedraw(); }

  // Kit event handlers (also the control's forwarding operations).
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoLongClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDoubleClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x = -1, const eC_Value& y = -1) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  // Auto-repeat tick.
  void DoAnimate(const eC_Value& times = eC_FromInt(1)) override;

 protected:
  void SetPressedLook(bool on);
  void StartRepeat();
  void StopRepeat();
  void StorePosition(const eC_Value& x, const eC_Value& y) { m_touchX = x, m_touchY = y; }
  void SnapParentBack();

 private:
  std::unique_ptr<Action> m_pressAction;
  std::unique_ptr<Action> m_releaseAction;
  eC_Value m_touchX = 0;
  eC_Value m_touchY = 0;
  uint32_t m_repeatCount = 0;
  bool m_autoRepeat;
  bool m_snapParentBack = false;
  bool m_pressed = false;
  bool m_passive;
  bool m_skipPress = false;
  bool m_skipRelease = false;
};

// The project button.
class Button : public ButtonBase {
 public:
  Button(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source, const TableColors& frameSettings,
         bool passive = false);

  // Set for buttons whose press and release actions form a pair.
  void SetPressAndRelease(bool on) { m_pressAndRelease = on; }
  bool IsPressAndRelease() const { return m_pressAndRelease; }
  void SetSelected(bool on) { m_selected = on; }
  bool IsSelected() const { return m_selected; }

  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  // Hiding or disabling a held press-and-release button ends its press.
  void SetInvisible(bool on) override;
  void SetDisabled(bool on) override;

 private:
  void EndPressIfHeld(bool wasPressedObject, bool on);

  bool m_pressAndRelease = false;
  bool m_selected = false;
};

// A button with a text per state (the top layer of the state is its text
// layer). The flag byte marks fields that edit through a system keyboard.
class TextButton : public Button {
 public:
  using Button::Button;
  // The text of the state's top text layer; invalidates the object.
  void SetStateText(uint32_t state, const std::string& text);
  void SetSystemKeyboardFlag(bool on) { m_systemKeyboard = on; }
  bool GetSystemKeyboardFlag() const { return m_systemKeyboard; }

 private:
  bool m_systemKeyboard = false;
};

}  // namespace Controls
}  // namespace KPN
