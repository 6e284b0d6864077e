/*
 * Turns a bargraph's growth direction and scale position into rectangle coordinates. A bar is
 * completed by two independent writes: a BarSpan sets the pair along the growth axis, a BarArea
 * the pair across it. The origin line is placed from a bar whose four sides are set, and a tick
 * painter lays itself out from the area on each Draw. Coordinates are 16.16 fixed point with y
 * growing downwards.
 */
#include "controls/value/BargraphParts.h"

#include <algorithm>

#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

namespace {

const eC_Value kOne = 0x10000;

}  // namespace

void OriginLinePainter::Draw() const {
  // The corners may come in either order.
  DrawRenderer::FillRect(std::min(m_line.GetX1(), m_line.GetX2()), std::min(m_line.GetY1(), m_line.GetY2()),
                         std::max(m_line.GetX1(), m_line.GetX2()), std::max(m_line.GetY1(), m_line.GetY2()), m_colour);
}

void OriginLinePainterBottomToTop::Place(const CGUIRect& b, bool originAtStart) {
  // A bar growing upwards starts at its bottom edge, y2. The corners are given in descending y
  // here, which Draw puts in order.
  m_line = originAtStart ? CGUIRect(b.GetX1(), b.GetY2() + kOne, b.GetX2(), b.GetY2())
                         : CGUIRect(b.GetX1(), b.GetY1(), b.GetX2(), b.GetY1() + kOne);
}

void OriginLinePainterTopToBottom::Place(const CGUIRect& b, bool originAtStart) {
  m_line = originAtStart ? CGUIRect(b.GetX1(), b.GetY1(), b.GetX2(), b.GetY1() + kOne)
                         : CGUIRect(b.GetX1(), b.GetY2() + kOne, b.GetX2(), b.GetY2());
}

void OriginLinePainterLeftToRight::Place(const CGUIRect& b, bool originAtStart) {
  m_line = originAtStart ? CGUIRect(b.GetX1(), b.GetY1(), b.GetX1() - kOne, b.GetY2())
                         : CGUIRect(b.GetX2() - kOne, b.GetY1(), b.GetX2(), b.GetY2());
}

void OriginLinePainterRightToLeft::Place(const CGUIRect& b, bool originAtStart) {
  m_line = originAtStart ? CGUIRect(b.GetX2() - kOne, b.GetY1(), b.GetX2(), b.GetY2())
                         : CGUIRect(b.GetX1(), b.GetY1(), b.GetX1() - kOne, b.GetY2());
}

// The offsets are sorted because a value below the origin makes the bar extend the other way. With
// the area's bottom at 200 pixels, offsets 20 and 80 give y 120 to 180, whichever of them is the
// origin.
void BarSpanBottomToTop::Apply(CGUIRect& bar, const CGUIRect& r, eC_Value a, eC_Value b) const {
  bar.SetY1(r.GetY2() - std::max(a, b));
  bar.SetY2(r.GetY2() - std::min(a, b));
}

void BarSpanTopToBottom::Apply(CGUIRect& bar, const CGUIRect& r, eC_Value a, eC_Value b) const {
  bar.SetY1(r.GetY1() + std::min(a, b));
  bar.SetY2(r.GetY1() + std::max(a, b));
}

void BarSpanLeftToRight::Apply(CGUIRect& bar, const CGUIRect& r, eC_Value a, eC_Value b) const {
  bar.SetX1(r.GetX1() + std::min(a, b));
  bar.SetX2(r.GetX1() + std::max(a, b));
}

void BarSpanRightToLeft::Apply(CGUIRect& bar, const CGUIRect& r, eC_Value a, eC_Value b) const {
  bar.SetX1(r.GetX2() - std::max(a, b));
  bar.SetX2(r.GetX2() - std::min(a, b));
}

void BarAreaVerticalNoScale::Apply(CGUIRect& bar, const CGUIRect& r) const {
  bar.SetX1(r.GetX1());
  bar.SetX2(r.GetX2());
}

void BarAreaScaleLeft::Apply(CGUIRect& bar, const CGUIRect& r) const {
  // The band is taken off the side where the scale stands; the opposite side keeps the area's
  // edge.
  bar.SetX1(r.GetX1() + m_band);
  bar.SetX2(r.GetX2());
}

void BarAreaScaleRight::Apply(CGUIRect& bar, const CGUIRect& r) const {
  bar.SetX1(r.GetX1());
  bar.SetX2(r.GetX2() - m_band);
}

void BarAreaHorizontalNoScale::Apply(CGUIRect& bar, const CGUIRect& r) const {
  bar.SetY1(r.GetY1());
  bar.SetY2(r.GetY2());
}

void BarAreaScaleTop::Apply(CGUIRect& bar, const CGUIRect& r) const {
  bar.SetY1(r.GetY1() + m_band);
  bar.SetY2(r.GetY2());
}

void BarAreaScaleBottom::Apply(CGUIRect& bar, const CGUIRect& r) const {
  bar.SetY1(r.GetY1());
  bar.SetY2(r.GetY2() - m_band);
}

void TickScalePainter::Place(eC_Value edge, int sign) {
  // For an edge at 100 pixels and sign 1 the base line lies at 110, short ticks reach 105 and long
  // ticks reach back to the edge. Sign -1 mirrors this for the right and bottom edges.
  m_base = edge + sign * kLongTick * kOne;
  m_shortEnd = m_base - sign * kShortTick * kOne;
  m_longEnd = m_base - sign * kLongTick * kOne;
}

void TickScalePainter::Draw(const CGUIRect& a) {
  // Must run first: it sets the base line and tick ends used below.
  Layout(a);
  const bool vertical = Vertical();
  const eC_Value from = vertical ? a.GetY1() : a.GetX1();
  const eC_Value to = vertical ? a.GetY2() : a.GetX2();
  const eC_Value width = kOne;
  auto line = [&](eC_Value across1, eC_Value across2, eC_Value along1, eC_Value along2) {
    if (vertical)
      DrawRenderer::DrawLine(across1, along1, across2, along2, m_colour, width);
    else
      DrawRenderer::DrawLine(along1, across1, along2, across2, m_colour, width);
  };
  line(m_base, m_base, from, to);
  // At least one division avoids dividing by zero; the scale then has just its two end ticks.
  const uint8_t divisions = std::max<uint8_t>(m_divisions, 1);
  // The step in whole 1/65536 pixel units, truncated.
  const eC_Value step = static_cast<eC_Value>((int64_t(to) - from) * 0x10000 / (int64_t(divisions) * 0x10000));
  // The truncation adds up: over 100 pixels with 3 divisions the step is 2184533, so the last tick
  // falls one raw unit short of the end.
  eC_Value at = from;
  for (int i = 0; i <= divisions; ++i, at += step)
    line(m_base, (i == 0 || i == divisions) ? m_longEnd : m_shortEnd, at, at);
}

void ScalePainterLeft::Layout(const CGUIRect& a) { Place(a.GetX1(), 1); }
bool ScalePainterLeft::Vertical() const { return true; }
void ScalePainterRight::Layout(const CGUIRect& a) { Place(a.GetX2(), -1); }
bool ScalePainterRight::Vertical() const { return true; }
void ScalePainterTop::Layout(const CGUIRect& a) { Place(a.GetY1(), 1); }
bool ScalePainterTop::Vertical() const { return false; }
void ScalePainterBottom::Layout(const CGUIRect& a) { Place(a.GetY2(), -1); }
bool ScalePainterBottom::Vertical() const { return false; }

}  // namespace Controls
}  // namespace KPN
