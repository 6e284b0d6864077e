/*
 * Draws a rectangle, plain or with rounded corners, with an optional fill and an outline, each of
 * which can blink. Line width and colours come from a shape record, where they may follow tags, or
 * are given directly. OnTagChanged refreshes the stored width and the colours, and DoDraw works
 * from these stored values. The fill is drawn before the outline, so the outline lies on top.
 */
#include "controls/foundation/ShapeObject.h"

#include <algorithm>

#include "controls/foundation/Layer.h"
#include "controls/foundation/ScreenContainerAbs.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

// Both record and shape are read here. In shape[0], bit 0 makes the line width a tag's value and
// bit 7 switches the fill off; bytes 1 and 2 let outline and fill blink.
ShapeObject::ShapeObject(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* shape,
                         const ValueMapTable* maps)
    : ScreenControl(nullptr, owner, record, false, false, false),
      m_blink(this, shape[0], shape + 1),
      m_outlineBlinks(shape[1] != 0),
      m_fillBlinks(shape[2] != 0),
      m_lineWidthFromTag((shape[0] & 0x01) != 0),
      m_filled((shape[0] & 0x80) == 0) {
  // These four bytes hold either the tag reference or the width in pixels, depending on bit 0.
  const uint32_t width = KPN::DeSer::U32At(shape, 4);
  if (m_lineWidthFromTag) {
    m_lineWidthTag = GetAndSubscribeTag(width);
    m_lineWidth = eC_FromInt(GetClampedTagInt(m_lineWidthTag));
  } else {
    // Caps the width at the largest whole number a signed 16.16 value can hold: 40000 becomes
    // 32767.
    m_lineWidth = eC_FromInt(static_cast<int>(std::min<uint32_t>(width, 0x7FFF)));
  }
  m_lineColour.reset(new DynamicColor(*this, shape + 8, maps));
  m_fillColour.reset(new DynamicColor(*this, shape + 16, maps));
}

ShapeObject::ShapeObject(CGUICompositeObject* parent, const CGUIRect& rect, GUIColor_t lineColour,
                         GUIColor_t fillColour, const eC_Value& lineWidth, bool filled)
    : ScreenControl(parent, nullptr),
      m_lineWidth(lineWidth),
      m_lineColour(new DynamicColor(*this, lineColour)),
      m_fillColour(new DynamicColor(*this, fillColour)),
      m_filled(filled) {
  SetRelXPos(rect.GetX1());
  SetRelYPos(rect.GetY1());
  SetWidth(rect.GetWidth());
  SetHeight(rect.GetHeight());
}

ShapeObject::~ShapeObject() {
  UnsubscribeTag(m_lineWidthTag);
  // The colours were built on this object, so they are released while its control part still
  // exists.
  m_lineColour.reset();
  m_fillColour.reset();
}

void ShapeObject::OnTagChanged(DataModel::DataAbs* data) {
  ScreenControl::OnTagChanged(data);
  // Changes of the colours' tags arrive here too, so the width is read again only when its own tag
  // changed.
  if (m_lineWidthTag && m_lineWidthTag->GetData() == data) {
    m_lineWidth = eC_FromInt(GetClampedTagInt(m_lineWidthTag));
    InvalidateArea();
  }
  m_lineColour->Evaluate(data, false);
  m_fillColour->Evaluate(data, false);
  m_blink.OnTagChanged(data);
}

eC_Bool ShapeObject::DoDraw() {
  const CGUIRect r = GetAbsRect();
  // Blinking parts are hidden while the phase is on; parts that don't blink ignore it.
  const bool phase = Layer::IsBlinkPhaseOn();
  const bool outlineHidden = phase && m_outlineBlinks;
  const bool fillHidden = phase && m_fillBlinks;
  const eC_Value width = m_lineWidth;
  // A width below one pixel means no outline.
  const bool hasOutline = width >= eC_FromInt(1);
  const eC_Value half = width / 2;
  const GUIColor_t line = ApplyAlpha(m_lineColour->GetColour());
  const GUIColor_t fill = ApplyAlpha(m_fillColour->GetColour());

  if (m_radiusX != 0 || m_radiusY != 0) {
    if (m_filled) {
      if (fillHidden) {
        if (!outlineHidden && hasOutline) DrawRenderer::DrawRoundRect(r, m_radiusX, m_radiusY, line, width);
        return true;
      }
      CGUIRect f = r;
      eC_Value rx = m_radiusX, ry = m_radiusY;
      // With a 4 pixel outline on a shape from 0 to 100, the fill runs from 2 to 98 under the
      // visible outline, and from 4 to 96 while the outline is hidden. The area of the hidden
      // outline thus stays free of fill.
      const eC_Value shrink = outlineHidden ? width : (width > eC_FromInt(1) ? half : 0);
      if (shrink) {
        f = CGUIRect(r.GetX1() + shrink, r.GetY1() + shrink, r.GetX2() - shrink, r.GetY2() - shrink);
        if (outlineHidden) {
          // The smaller rectangle gets smaller corners: radius 10 with a 4 pixel line becomes 6.
          // The lower limit of 1 keeps thick lines from making the radius negative.
          rx = std::max(rx - shrink, eC_FromInt(1));
          ry = std::max(ry - shrink, eC_FromInt(1));
        }
      }
      DrawRenderer::DrawFilledRoundRect(f, rx, ry, fill, fill, 0);
    }
    if (outlineHidden) return true;
    if (hasOutline) DrawRenderer::DrawRoundRect(r, m_radiusX, m_radiusY, line, width);
    return true;
  }

  if (m_filled) {
    if (fillHidden) {
      if (!outlineHidden && hasOutline) DrawRenderer::DrawRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), line, width);
      return true;
    }
    CGUIRect f = r;
    // Unlike the rounded case, a visible outline insets the fill only with smooth lines; otherwise
    // the fill takes the whole rectangle and the outline covers its edge.
    const eC_Value shrink =
        outlineHidden ? width : (DrawRenderer::GetSmoothLines() && width > eC_FromInt(1) ? half : 0);
    if (shrink) f = CGUIRect(r.GetX1() + shrink, r.GetY1() + shrink, r.GetX2() - shrink, r.GetY2() - shrink);
    // Shrinking can turn a small shape inside out: 6 pixels wide with a hidden 4 pixel outline
    // gives a left edge at 4 and a right edge at 2.
    if (f.IsComprehensive()) DrawRenderer::FillRect(f.GetX1(), f.GetY1(), f.GetX2(), f.GetY2(), fill);
  }
  // Also reached without a fill, where the outline is all there is to draw.
  if (outlineHidden) return true;
  if (hasOutline) DrawRenderer::DrawRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), line, width);
  return true;
}

}  // namespace Controls
}  // namespace KPN
