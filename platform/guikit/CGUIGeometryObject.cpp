#include "platform/guikit/CGUIGeometryObject.h"

#include "platform/guikit/CGfxWrap.h"

CGUIGeometryObject::CGUIGeometryObject(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y,
                                       const eC_Value& width, const eC_Value& height, GUIColor_t color, int shape,
                                       const eC_Value& thickness, bool filled, ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id),
      m_color(color),
      m_shape(shape),
      m_thickness(thickness),
      m_filled(filled) {
  // Decoration: a press goes to what lies beneath.
  SetClickThrough(true);
}

eC_Bool CGUIGeometryObject::DoDraw() {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx) return true;
  const CGUIRect r = GetAbsRect();
  gfx->SetForegroundColor(m_color);
  switch (m_shape) {
    case PS_LINE: gfx->Line(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), m_thickness); break;
    case PS_ELLIPSE: gfx->FilledEllipse(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2()); break;
    default:
      if (m_filled)
        gfx->FilledRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2());
      else
        gfx->Rect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), m_thickness);
      break;
  }
  return true;
}

void CGUIGeometryObject::SetColor(GUIColor_t color) {
  m_color = color;
  InvalidateArea();
}

void CGUIGeometryObject::SetPrimitiveShape(int shape) {
  m_shape = shape;
  InvalidateArea();
}

void CGUIGeometryObject::SetThickness(const eC_Value& thickness) {
  m_thickness = thickness;
  InvalidateArea();
}

void CGUIGeometryObject::SetFilled(bool filled) {
  m_filled = filled;
  InvalidateArea();
}
