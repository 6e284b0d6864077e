/*
 * Shows wrapped text through a window that scrolls vertically. Dragging and keys go through
 * ScrollTo, which limits the position to the range from 0 to MaxScroll, while SetText and
 * ScrollToEnd set it directly. Drawing hands the same position to the text and to the indicator
 * bar, so both show the same place. Positions and heights are 16.16 fixed point.
 */
#include "platform/guikit/CGUIMultiLineEdit.h"

#include "platform/guikit/CGfxWrap.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>

CGUIMultiLineEdit::CGUIMultiLineEdit(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y,
                                     const eC_Value& width, const eC_Value& height, const eC_String& text,
                                     ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id), m_text(this, text, eC_FromInt(3), eC_FromInt(2)) {
  m_text.SetWordWrap(true);
  SetFocussable(true);
}

void CGUIMultiLineEdit::SetEditable(bool on) {
  // A read-only text still takes the focus: its keys scroll it.
  m_editable = on;
}

// The furthest scroll position, or 0 when the text fits. The 4 pixels added cover the 2-pixel top
// offset and the same below: 30 lines of 20 pixels make 604, so an area 200 high scrolls by up to
// 404.
int64_t CGUIMultiLineEdit::MaxScroll() const {
  const int64_t content =
      int64_t(m_text.GetLineHeight()) * static_cast<int64_t>(m_text.GetLines().size()) + eC_FromInt(4);
  return content > GetHeight() ? content - GetHeight() : 0;
}

void CGUIMultiLineEdit::SetText(const eC_String& text) {
  m_text.SetTextString(text);
  m_scroll = 0;
  InvalidateArea();
}

void CGUIMultiLineEdit::AppendText(const eC_String& text) {
  // Sets the whole text again, so the cost of an append grows with the text already there. The
  // scroll follows because MaxScroll depends on the new line count.
  m_text.SetTextString(m_text.GetText() + text);
  ScrollToEnd();
}

void CGUIMultiLineEdit::ScrollToEnd() {
  m_scroll = MaxScroll();
  InvalidateArea();
}

eC_Bool CGUIMultiLineEdit::DoDraw() {
  DrawFilledRect(0xFFFFFFFF);
  m_text.DoDraw(IsGrayedOut() ? CGUIText::STATE_GRAYED_OUT : CGUIText::STATE_STANDARD, m_scroll);
  DrawScrollPosition();
  return true;
}

void CGUIMultiLineEdit::DrawScrollPosition() const {
  const int64_t most = MaxScroll();
  CGfxWrap* gfx = CGfxWrap::Instance();
  // Also keeps the division by most below from dividing by zero.
  if (most <= 0 || !gfx) return;
  // In the colours of the kit's scroll bar: its track, and a knob as long
  // as the visible share of the text, where the visible part lies.
  const CGUIRect r = GetAbsRect();
  const double height = r.GetHeight();
  const double content = double(most) + height;
  // For a height of 200 and a content of 604 pixels the knob is about 66 long. At the end of the
  // text its top lies at about 134, so it just reaches the bottom.
  const double knob = std::max(height * height / content, double(eC_FromInt(kIndicatorMinimum)));
  const double top = (height - knob) * double(m_scroll) / double(most);
  const eC_Value left = r.GetX2() - eC_FromInt(kIndicatorWidth);
  gfx->SetForegroundColor(0x40000000);
  gfx->FilledRect(left, r.GetY1(), r.GetX2(), r.GetY2());
  gfx->SetForegroundColor(0xC0606060);
  gfx->FilledRect(left, r.GetY1() + eC_Value(top), r.GetX2(), r.GetY1() + eC_Value(top + knob));
}

// Claims the press, which would otherwise pass to the parent.
eC_Bool CGUIMultiLineEdit::DoButtonDown(const eC_Value&, const eC_Value&) { return true; }

void CGUIMultiLineEdit::ScrollTo(int64_t position) {
  const int64_t most = MaxScroll();
  if (position > most) position = most;
  if (position < 0) position = 0;
  if (position != m_scroll) {
    m_scroll = position;
    InvalidateArea();
  }
}

eC_Bool CGUIMultiLineEdit::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value&) {
  // The text follows the finger: a drag up by 10 pixels has a negative dy and raises the position
  // by 10.
  ScrollTo(m_scroll - dy);
  return true;
}

eC_Bool CGUIMultiLineEdit::DoKeyDown(int key, uint32_t) {
  // A page is the visible height less one line, so that a line of the
  // previous page stays in view.
  const int64_t line = m_text.GetLineHeight();
  // An area 200 high with 20-pixel lines pages by 180. The lower bound of one line keeps paging
  // moving in a very low area.
  const int64_t page = std::max<int64_t>(line, int64_t(GetHeight()) - line);
  switch (key) {
    case SDLK_UP: ScrollTo(m_scroll - line); return true;
    case SDLK_DOWN: ScrollTo(m_scroll + line); return true;
    case SDLK_PAGEUP: ScrollTo(m_scroll - page); return true;
    case SDLK_PAGEDOWN: ScrollTo(m_scroll + page); return true;
    case SDLK_HOME: ScrollTo(0); return true;
    case SDLK_END: ScrollTo(MaxScroll()); return true;
    default: return false;
  }
}

eC_Bool CGUIMultiLineEdit::DoChar(char32_t character) {
  if (!m_editable) return false;
  m_text.InsertCharacter(character);
  return true;
}
