/*
 * Turns content and visible sizes into a scroll range, a knob length and the bar's visibility, and
 * passes the user's knob moves to a handler.
 */
#include "platform/guikit/CGUIScrollBar.h"

#include "platform/guikit/CGfxWrap.h"

CGUIScrollBar::CGUIScrollBar(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                             const eC_Value& height, bool vertical, ObjectHandle_t id)
    : CGUISlider(parent, x, y, width, height, 0, 0, 0, 1, vertical, id) {
  // Under the default policy nothing is needed yet, so the bar starts invisible until SetContent
  // finds content larger than the view.
  ApplyPolicy();
}

void CGUIScrollBar::SetPolicy(int policy) {
  m_policy = policy;
  ApplyPolicy();
}

void CGUIScrollBar::ApplyPolicy() {
  SetInvisible(m_policy == SHOW_NEVER || (m_policy == SHOW_WHEN_NEEDED && !m_needed));
}

void CGUIScrollBar::SetContent(int contentSize, int visibleSize) {
  m_needed = contentSize > visibleSize;
  m_range.SetPageSize(visibleSize);
  // The maximum is the last scroll position, not the content size: 300 of content with 100 visible
  // scrolls over 0..200.
  m_range.SetMinMax(0, m_needed ? contentSize - visibleSize : 0);
  ApplyPolicy();
  InvalidateArea();
}

eC_Value CGUIScrollBar::GetKnobLength() const {
  const eC_Value track = IsVertical() ? GetHeight() : GetWidth();
  // Adding the page gives back the content size: 200 + 100 = 300, so a track of 90 gets a knob of
  // 30.
  const int span = m_range.GetMaximum() - m_range.GetMinimum() + m_range.GetPageSize();
  if (span <= 0 || m_range.GetPageSize() <= 0) return track;
  eC_Value knob =
      eC_FromFloat(eC_ToFloat(track) * static_cast<float>(m_range.GetPageSize()) / static_cast<float>(span));
  const eC_Value minimum = eC_FromInt(8);
  return knob < minimum ? minimum : knob;
}

void CGUIScrollBar::OnKnobMoved() {
  if (m_moved) m_moved(GetValue());
}

uint32_t CGUIScrollBar::Faded(uint32_t colour) const {
  // Scales the colour's own alpha: 0x40 (64) at an m_alpha of 128 gives 64 * 128 / 255 = 32.
  const uint32_t alpha = (colour >> 24) * m_alpha / 255;
  return alpha << 24 | (colour & 0x00FFFFFFu);
}

eC_Bool CGUIScrollBar::DoDraw() {
  DrawFilledRect(Faded(0x40000000));
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx) return true;
  const CGUIRect k = GetKnobRect();
  gfx->SetForegroundColor(Faded(IsKnobPressed() ? 0xFF0B7C85 : 0xC0606060));
  gfx->FilledRect(k.GetX1(), k.GetY1(), k.GetX2(), k.GetY2());
  return true;
}
