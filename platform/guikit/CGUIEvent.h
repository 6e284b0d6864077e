// Input events of the GUI kit, made by the input medium from window messages.
#pragma once

#include "platform/guikit/GUITypes.h"

#include <cstdint>

enum GUIEventType_t {
  ET_KEYDOWN = 0,
  ET_KEYUP = 1,
  ET_CHAR = 2,
  ET_MOUSEMOVE_DOWN = 3,  // mouse move with a button down
  ET_MOUSEMOVE = 4,
  ET_MOUSEWHEEL = 5,
  ET_LBUTTONUP = 6,
  ET_LBUTTONDOWN = 7,
  ET_LBUTTONDBLCLK = 8,
  ET_RBUTTONUP = 9,
  ET_RBUTTONDOWN = 10,
  ET_LBUTTONHOLD = 11,
  ET_GESTURE = 20,
};

class CGUIEvent {
 public:
  explicit CGUIEvent(int type, uint32_t modifiers = 0) : m_type(type), m_modifiers(modifiers) {}
  virtual ~CGUIEvent() = default;

  int GetType() const { return m_type; }
  uint32_t GetModifiers() const { return m_modifiers; }
  bool IsMouseEvent() const { return m_mouse; }

  // Key code or character of key events, message parameter of gestures.
  intptr_t GetValue() const { return m_value; }
  void SetValue(intptr_t v) { m_value = v; }

 protected:
  int m_type;
  uint32_t m_modifiers;
  intptr_t m_value = 0;
  bool m_mouse = false;
};

class CGUIMouseEvent : public CGUIEvent {
 public:
  CGUIMouseEvent(int type, uint32_t modifiers, int x, int y, bool left, bool right)
      : CGUIEvent(type, modifiers), m_x(x), m_y(y), m_left(left), m_right(right) {
    m_mouse = true;
  }
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  bool GetLeftButton() const { return m_left; }
  bool GetRightButton() const { return m_right; }

 private:
  int m_x, m_y;
  bool m_left, m_right;
};
