// What a keyboard needs of the screen manager that shows it: closing it with
// a key code (accept or cancel), as its Enter and Escape keys do, and the
// keyboard on top, which the keys of a keyboard screen act on.
#pragma once

#include <cstdint>

namespace KPN {
namespace Controls {

class Keyboard;

class KeyboardHostAbs {
 public:
  virtual ~KeyboardHostAbs() = default;
  // Key codes: 1156 cancels, 1155 accepts; script 0xFFFF for none.
  virtual void CloseKeyboard(bool wait, uint16_t keyCode, uint16_t script) = 0;
  // The top entry of the pop-up stack when it is a keyboard, else null (a
  // host without a stack of its own knows none).
  virtual Keyboard* GetTopKeyboard() const { return nullptr; }
};

}  // namespace Controls
}  // namespace KPN
