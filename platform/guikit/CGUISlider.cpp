/*
 * Converts between pointer positions and range values: GetKnobRect places the knob from the
 * range's fraction, and MoveKnobTo sets the fraction from a point. Drags and presses outside the
 * knob go through MoveKnobTo, which alone calls OnKnobMoved, so a plain SetValue does not reach
 * that hook. Redraws after a value change come from the handler that the constructor puts on the
 * range.
 */
#include "platform/guikit/CGUISlider.h"

#include "platform/guikit/CGfxWrap.h"

CGUISlider::CGUISlider(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                       const eC_Value& height, int value, int minimum, int maximum, int step, bool vertical,
                       ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id), m_range(minimum, maximum, value, step), m_vertical(vertical) {
  // The range holds a single handler; whoever sets another replaces this one and must see to the
  // redraw.
  m_range.SetChangeHandler([this](int) { InvalidateArea(); });
}

bool CGUISlider::SetValue(int value) { return m_range.SetValue(value); }

eC_Value CGUISlider::GetKnobLength() const { return m_vertical ? GetWidth() : GetHeight(); }

CGUIRect CGUISlider::GetKnobRect() const {
  const CGUIRect r = GetAbsRect();
  const eC_Value knob = GetKnobLength();
  const eC_Value track = (m_vertical ? r.GetHeight() : r.GetWidth()) - knob;
  const eC_Value offset = track > 0 ? eC_FromFloat(eC_ToFloat(track) * m_range.GetFraction()) : 0;
  if (m_vertical) return CGUIRect::FromSize(r.GetX1(), r.GetY1() + offset, r.GetWidth(), knob);
  return CGUIRect::FromSize(r.GetX1() + offset, r.GetY1(), knob, r.GetHeight());
}

void CGUISlider::MoveKnobTo(const eC_Value& absX, const eC_Value& absY) {
  const CGUIRect r = GetAbsRect();
  const eC_Value knob = GetKnobLength();
  const eC_Value track = (m_vertical ? r.GetHeight() : r.GetWidth()) - knob;
  if (track <= 0) return;
  // Half the knob is taken off so that its middle lands on the point: with a slider from 10 to 120
  // and a knob of 10, a point at 65 gives (55 - 5) / 100 = 0.5.
  const eC_Value pos = (m_vertical ? absY - r.GetY1() : absX - r.GetX1()) - knob / 2;
  const int before = m_range.GetValue();
  m_range.SetFraction(eC_ToFloat(pos) / eC_ToFloat(track));
  // Clamping and steps can leave the value as it was, and then the hook is not called.
  if (m_range.GetValue() != before) OnKnobMoved();
}

eC_Bool CGUISlider::DoDraw() {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx) return true;
  const CGUIRect r = GetAbsRect();
  if (gfx->IsImgLoaded(IMG_BACKGROUND))
    gfx->BlitImg(IMG_BACKGROUND, r.GetX1(), r.GetY1(), r.GetWidth(), r.GetHeight());
  else
    DrawFilledRect(0xFFB0B0B0);
  const CGUIRect k = GetKnobRect();
  const ImageResource_t image = m_pressed ? IMG_KNOB_PRESSED : IsHighlighted() ? IMG_KNOB_HIGHLIGHTED : IMG_KNOB;
  if (gfx->IsImgLoaded(image)) {
    gfx->BlitImg(image, k.GetX1(), k.GetY1(), k.GetWidth(), k.GetHeight());
  } else {
    gfx->SetForegroundColor(m_pressed ? 0xFF0B7C85 : 0xFF0E98A3);
    gfx->FilledRect(k.GetX1(), k.GetY1(), k.GetX2(), k.GetY2());
  }
  return true;
}

eC_Bool CGUISlider::DoButtonDown(const eC_Value& absX, const eC_Value& absY) {
  m_pressed = true;
  // A press on the knob itself leaves the value alone until a drag follows.
  if (!GetKnobRect().Contains(absX, absY)) MoveKnobTo(absX, absY);
  InvalidateArea();
  return true;
}

eC_Bool CGUISlider::DoButtonUp(const eC_Value&, const eC_Value&) {
  m_pressed = false;
  InvalidateArea();
  return true;
}

eC_Bool CGUISlider::DoClick(const eC_Value& absX, const eC_Value& absY) {
  // A release over the slider comes as its click.
  return DoButtonUp(absX, absY);
}

eC_Bool CGUISlider::DoDrag(const eC_Value&, const eC_Value&, const eC_Value& absX, const eC_Value& absY) {
  MoveKnobTo(absX, absY);
  return true;
}
