/*
 * Lays out and draws a text for an owner object, using the shared font wrapper to measure, wrap
 * and print. The setters compare first and invalidate the owner only on a real change, so
 * repeating a value costs no redraw. The laid-out lines are not stored: DoDraw gets them from
 * GetLines on each call, so a new owner width takes effect by itself. The wrapper is shared, so
 * m_font is selected again before measuring or printing.
 */
#include "platform/guikit/CGUIText.h"

#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/CGUIObject.h"

CGUIText::CGUIText(CGUIObject* owner, const eC_String& text, const eC_Value& relX, const eC_Value& relY,
                   FontResource_t font)
    : m_owner(owner), m_text(text), m_font(font), m_relX(relX), m_relY(relY) {}

void CGUIText::SetTextString(const eC_String& text) {
  if (text == m_text) return;
  m_text = text;
  if (m_owner) m_owner->InvalidateArea();
}

void CGUIText::SetFont(FontResource_t font) {
  if (font == m_font) return;
  m_font = font;
  if (m_owner) m_owner->InvalidateArea();
}

void CGUIText::SetTextColor(GUIColor_t standard, GUIColor_t highlighted, GUIColor_t pressed, GUIColor_t grayedOut) {
  if (standard == m_colors[STATE_STANDARD] && highlighted == m_colors[STATE_HIGHLIGHTED] &&
      pressed == m_colors[STATE_PRESSED] && grayedOut == m_colors[STATE_GRAYED_OUT])
    return;
  m_colors[STATE_STANDARD] = standard;
  m_colors[STATE_HIGHLIGHTED] = highlighted;
  m_colors[STATE_PRESSED] = pressed;
  m_colors[STATE_GRAYED_OUT] = grayedOut;
  if (m_owner) m_owner->InvalidateArea();
}

void CGUIText::SetAligned(int horizontal, int vertical) {
  if (horizontal == m_hAlign && vertical == m_vAlign) return;
  m_hAlign = horizontal;
  m_vAlign = vertical;
  if (m_owner) m_owner->InvalidateArea();
}

void CGUIText::SetWordWrap(bool on) {
  if (on == m_wordWrap) return;
  m_wordWrap = on;
  if (m_owner) m_owner->InvalidateArea();
}

eC_Value CGUIText::GetLineHeight() const {
  CFntWrap* fonts = CFntWrap::Instance();
  if (!fonts) return 0;
  fonts->SetFont(m_font);
  return fonts->GetLineHeight();
}

std::vector<eC_String> CGUIText::GetLines() const {
  CFntWrap* fonts = CFntWrap::Instance();
  if (!fonts || !m_owner) return {m_text};
  fonts->SetFont(m_font);
  // The left margin comes off both sides: an owner 100 wide with m_relX 2 leaves 96 for a line.
  return fonts->WrapText(m_text, m_owner->GetWidth() - 2 * m_relX, m_wordWrap);
}

void CGUIText::DoDraw(TextState_t state, int64_t scrollY) {
  CFntWrap* fonts = CFntWrap::Instance();
  if (!fonts || !m_owner || m_text.IsEmpty()) return;
  fonts->SetFont(m_font);
  const CGUIRect area = m_owner->GetAbsRect();
  const std::vector<eC_String> lines = GetLines();
  const int64_t lineHeight = fonts->GetLineHeight();
  // Positions in 64 bits: from about 32768 pixels down a 16.16 value
  // wraps, and far lines would land on the visible ones.
  const int64_t total = lineHeight * static_cast<int64_t>(lines.size());
  int64_t y = int64_t(area.GetY1()) + m_relY;
  // Centring leaves m_relY out. A text of 160 in an area of 100 starts at -30 and overhangs both
  // ends alike.
  if (m_vAlign == ALIGN_VCENTER)
    y = area.GetY1() + (area.GetHeight() - total) / 2;
  else if (m_vAlign == ALIGN_BOTTOM)
    y = int64_t(area.GetY2()) - m_relY - total;
  y -= scrollY;
  // The lines above the area are skipped without a look.
  std::size_t first = 0;
  if (lineHeight > 0 && y + lineHeight < area.GetY1())
    first = static_cast<std::size_t>((int64_t(area.GetY1()) - y - lineHeight) / lineHeight);
  y += lineHeight * static_cast<int64_t>(first);
  for (std::size_t i = first; i < lines.size() && y <= area.GetY2(); ++i, y += lineHeight) {
    if (y + lineHeight < area.GetY1()) continue;
    const eC_String& line = lines[i];
    const eC_Value width = fonts->GetTextWidth(line);
    eC_Value x = area.GetX1() + m_relX;
    if (m_hAlign == ALIGN_HCENTER)
      x = area.GetX1() + (area.GetWidth() - width) / 2;
    else if (m_hAlign == ALIGN_RIGHT)
      x = area.GetX2() - m_relX - width;
    fonts->Text(x, static_cast<eC_Value>(y), line, m_colors[state]);
  }
}
