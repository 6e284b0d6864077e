// A text area over several lines with word wrap; editable or read-only,
// scrolled by dragging and, once it has the focus (a touch gives it, also
// when read-only), by the keys Up, Down, Page Up, Page Down, Home and End.
// Appending keeps the newest line in view. A text longer than the area
// shows where the visible part lies: a thin bar at the right edge.
#pragma once

#include "platform/guikit/CGUIEditableText.h"
#include "platform/guikit/CGUIObject.h"

class CGUIMultiLineEdit : public CGUIObject {
 public:
  CGUIMultiLineEdit(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                    const eC_Value& height, const eC_String& text = eC_String(), ObjectHandle_t id = NO_HANDLE);

  eC_Bool DoDraw() override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoButtonDown(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoChar(char32_t character) override;
  eC_Bool DoKeyDown(int key, uint32_t modifiers) override;

  void SetText(const eC_String& text);
  void AppendText(const eC_String& text);
  const eC_String& GetText() const { return m_text.GetText(); }
  void SetWordWrapEnabled(bool on) { m_text.SetWordWrap(on); }
  bool IsWordWrapEnabled() const { return m_text.IsWordWrap(); }
  void SetEditable(bool on);
  bool IsEditable() const { return m_editable; }
  // 16.16 in 64 bits: a list of many lines is higher than 32767 pixels.
  int64_t GetScrollPos() const { return m_scroll; }
  void ScrollToEnd();

 private:
  // The scroll position's bar: its width and its knob's least length.
  static constexpr int kIndicatorWidth = 4;
  static constexpr int kIndicatorMinimum = 8;

  int64_t MaxScroll() const;
  void DrawScrollPosition() const;
  // Scrolls to the position, kept within the text; redraws when it moved.
  void ScrollTo(int64_t position);

  CGUIEditableText m_text;
  bool m_editable = true;
  int64_t m_scroll = 0;
};
