// One entry of a list: a text on a background, with its own colour when
// selected. The list it belongs to is told when it is clicked.
#pragma once

#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUIText.h"

#include <functional>

// Keeps two independent flags, selected and pressed. Callers set the first through SetSelected;
// the second follows the button handlers.
class CGUIListItem : public CGUIObject {
 public:
  CGUIListItem(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
               const eC_Value& height, const eC_String& text, bool selected = false, ObjectHandle_t id = NO_HANDLE);

  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoButtonUp(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoClick(const eC_Value& absX, const eC_Value& absY) override;

  CGUIText& GetLabel() { return m_label; }
  const eC_String& GetText() const { return m_label.GetText(); }
  void SetBackgroundColor(GUIColor_t color);
  void SetSelectedColor(GUIColor_t color);
  // The order differs from the precedence in DoDraw: highlighted, the colour of a selected entry,
  // comes before pressed and grayed out.
  void SetTextColor(GUIColor_t standard, GUIColor_t highlighted, GUIColor_t pressed, GUIColor_t grayedOut) {
    m_label.SetTextColor(standard, highlighted, pressed, grayedOut);
  }
  void SetSelected(bool on);
  bool IsSelected() const { return m_selected; }
  // Holds one handler, so a new one replaces the last, and an empty function turns the notice off.
  void SetClickHandler(std::function<void(CGUIListItem*)> handler) { m_onClick = std::move(handler); }

 private:
  CGUIText m_label;
  GUIColor_t m_background = 0xFFFFFFFF;
  GUIColor_t m_selectedColor = 0xFF0E98A3;
  // Has no default here because the constructor sets it from its argument.
  bool m_selected;
  bool m_pressed = false;
  std::function<void(CGUIListItem*)> m_onClick;
};
