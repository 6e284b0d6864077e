// Base of every object of the GUI kit: a rectangle relative to its parent in
// 16.16 fixed point, state flags and the input and drawing handlers. A
// handler that returns false passes the event on to the parent.
#pragma once

#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"

#include <cstdint>

class CGUICompositeObject;

class CGUIObject {
 public:
  CGUIObject(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
             const eC_Value& height, ObjectHandle_t id = NO_HANDLE);
  virtual ~CGUIObject();
  CGUIObject(const CGUIObject&) = delete;
  CGUIObject& operator=(const CGUIObject&) = delete;

  // Input handlers: positions are absolute, in 16.16.
  virtual eC_Bool DoClick(const eC_Value& absX = -1, const eC_Value& absY = -1);
  virtual eC_Bool DoLongClick(const eC_Value& absX, const eC_Value& absY);
  virtual eC_Bool DoDoubleClick(const eC_Value& absX, const eC_Value& absY);
  virtual eC_Bool DoButtonDown(const eC_Value& absX, const eC_Value& absY);
  virtual eC_Bool DoButtonUp(const eC_Value& absX, const eC_Value& absY);
  virtual eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY);
  virtual eC_Bool DoDragEnd(const eC_Value& absX, const eC_Value& absY);
  virtual eC_Bool DoScale(const eC_Value& absX, const eC_Value& absY, const eC_Value& factor);
  virtual eC_Bool DoKeyDown(int key, uint32_t modifiers);
  virtual eC_Bool DoChar(char32_t character);
  virtual eC_Bool DoGesture(intptr_t value);
  // A registered pop-up is told when a press lands outside it.
  virtual void DoPopupOutsideClick() {}

  // Drawing: DoDraw before the children, DoPostDraw after them.
  virtual eC_Bool DoDraw();
  virtual eC_Bool DoPostDraw();

  virtual void FocusGained() {}
  virtual void FocusLost() {}

  virtual bool IsCompositeObject() const { return false; }

  // Geometry.
  eC_Value GetRelXPos() const { return m_x; }
  eC_Value GetRelYPos() const { return m_y; }
  eC_Value GetWidth() const { return m_width; }
  eC_Value GetHeight() const { return m_height; }
  eC_Value GetAbsXPos() const;
  eC_Value GetAbsYPos() const;
  CGUIRect GetRelRect() const { return CGUIRect::FromSize(m_x, m_y, m_width, m_height); }
  CGUIRect GetAbsRect() const { return CGUIRect::FromSize(GetAbsXPos(), GetAbsYPos(), m_width, m_height); }
  // The rectangle the object covers in its parent's coordinates.
  CGUIRect BoundingRect() const { return GetRelRect(); }
  virtual void SetRelXPos(const eC_Value& x);
  virtual void SetRelYPos(const eC_Value& y);
  virtual void SetWidth(const eC_Value& w);
  virtual void SetHeight(const eC_Value& h);
  void SetRelXYPos(const eC_Value& x, const eC_Value& y) {
    SetRelXPos(x);
    SetRelYPos(y);
  }
  bool IsPointInside(const eC_Value& absX, const eC_Value& absY) const { return GetAbsRect().Contains(absX, absY); }

  // Flags.
  virtual void SetInvisible(bool on);
  bool IsInvisible() const { return m_invisible; }
  // Visible here and in every ancestor.
  bool IsVisibleOnScreen() const;
  virtual void SetGrayedOut(bool on);
  bool IsGrayedOut() const { return m_grayedOut; }
  virtual void SetDisabled(bool on);
  bool IsDisabled() const { return m_disabled; }
  // Takes no input: grayed out or disabled, here or in an ancestor.
  bool IsInputBlocked() const;
  void SetHitTestable(bool on) { m_hitTestable = on; }
  bool IsHitTestable() const { return m_hitTestable; }
  // A click-through object is skipped by the hit test, its children not.
  void SetClickThrough(bool on) { m_clickThrough = on; }
  bool IsClickThrough() const { return m_clickThrough; }
  void SetFocussable(bool on) { m_focussable = on; }
  bool IsFocussable() const { return m_focussable; }
  bool IsFocussed() const;
  bool RequestFocus();
  bool IsHighlighted() const { return m_highlighted; }
  virtual void SetHighlighted(bool on);

  CGUICompositeObject* GetParent() const { return m_parent; }
  // Used by the composite object only.
  void SetParentPointer(CGUICompositeObject* parent) { m_parent = parent; }
  ObjectHandle_t GetID() const { return m_id; }
  void SetID(ObjectHandle_t id) { m_id = id; }

  // Marks the object's area for redrawing.
  void InvalidateArea() const;

  // Helpers for drawing in the object's own coordinates.
  void DrawFilledRect(GUIColor_t color) const;
  void DrawFrame(GUIColor_t color, const eC_Value& thickness) const;

 private:
  CGUICompositeObject* m_parent;
  eC_Value m_x, m_y, m_width, m_height;
  ObjectHandle_t m_id;
  bool m_invisible = false;
  bool m_grayedOut = false;
  bool m_disabled = false;
  bool m_hitTestable = true;
  bool m_clickThrough = false;
  bool m_focussable = false;
  bool m_highlighted = false;
};
