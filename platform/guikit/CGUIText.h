// A text drawn inside its owner object's area: font, four state colours,
// alignment and optional word wrap. Not an object of its own.
#pragma once

#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/eC_String.h"

#include <cstdint>
#include <vector>

class CGUIObject;

class CGUIText {
 public:
  enum HorizontalAlignment_t { ALIGN_LEFT = 0, ALIGN_HCENTER = 1, ALIGN_RIGHT = 2 };
  enum VerticalAlignment_t { ALIGN_TOP = 0, ALIGN_VCENTER = 1, ALIGN_BOTTOM = 2 };
  enum TextState_t { STATE_STANDARD = 0, STATE_HIGHLIGHTED = 1, STATE_PRESSED = 2, STATE_GRAYED_OUT = 3 };

  CGUIText(CGUIObject* owner, const eC_String& text, const eC_Value& relX = 0, const eC_Value& relY = 0,
           FontResource_t font = FNT_DEFAULT);
  virtual ~CGUIText() = default;

  virtual void SetTextString(const eC_String& text);
  const eC_String& GetText() const { return m_text; }
  void SetFont(FontResource_t font);
  FontResource_t GetFont() const { return m_font; }
  void SetTextColor(GUIColor_t standard, GUIColor_t highlighted, GUIColor_t pressed, GUIColor_t grayedOut);
  GUIColor_t GetTextColor(TextState_t state) const { return m_colors[state]; }
  void SetAligned(int horizontal, int vertical);
  int GetHorizontalAlignment() const { return m_hAlign; }
  int GetVerticalAlignment() const { return m_vAlign; }
  void SetWordWrap(bool on);
  bool IsWordWrap() const { return m_wordWrap; }
  // Margins from the owner's edges.
  void SetMargins(const eC_Value& left, const eC_Value& top) {
    m_relX = left;
    m_relY = top;
  }

  // The lines as laid out for the owner's width.
  std::vector<eC_String> GetLines() const;
  eC_Value GetLineHeight() const;

  // Draws in the owner's absolute rectangle, lines first offset by scrollY
  // (16.16 in 64 bits: a long text is higher than 16.16 can say).
  virtual void DoDraw(TextState_t state, int64_t scrollY = 0);

 protected:
  CGUIObject* m_owner;
  eC_String m_text;
  FontResource_t m_font;
  GUIColor_t m_colors[4] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF808080};
  int m_hAlign = ALIGN_LEFT;
  int m_vAlign = ALIGN_TOP;
  bool m_wordWrap = false;
  eC_Value m_relX, m_relY;
};
