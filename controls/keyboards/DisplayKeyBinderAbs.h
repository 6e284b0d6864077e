// Binds the display keys of a keyboard screen (lower limit, upper limit,
// input) to the keyboard's formatters each time the keyboard is prepared
// for a value, and lets them go before the formatters do. The key actions
// live with the buttons, above the keyboards: the process installs the
// binder (Keyboard::SetDisplayKeyBinder).
#pragma once

namespace KPN {
namespace Controls {

class Keyboard;

class DisplayKeyBinderAbs {
 public:
  virtual ~DisplayKeyBinderAbs() = default;
  virtual void BindKeys(Keyboard& keyboard) = 0;
  // forGood: the keyboard goes; its keys keep nothing of it.
  virtual void UnbindKeys(Keyboard& keyboard, bool forGood) = 0;
};

}  // namespace Controls
}  // namespace KPN
