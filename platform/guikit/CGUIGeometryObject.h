// A plain shape: rectangle, ellipse or line in one colour, filled or
// outlined with a line thickness.
#pragma once

#include "platform/guikit/CGUIObject.h"

class CGUIGeometryObject : public CGUIObject {
 public:
  enum PrimitiveShape_t { PS_LINE = 1, PS_ELLIPSE = 4, PS_RECTANGLE = 5 };

  CGUIGeometryObject(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                     const eC_Value& height, GUIColor_t color = 0xFF000000, int shape = PS_RECTANGLE,
                     const eC_Value& thickness = eC_FromInt(1), bool filled = false, ObjectHandle_t id = NO_HANDLE);

  eC_Bool DoDraw() override;
  void SetColor(GUIColor_t color);
  GUIColor_t GetColor() const { return m_color; }
  void SetPrimitiveShape(int shape);
  int GetPrimitiveShape() const { return m_shape; }
  void SetThickness(const eC_Value& thickness);
  void SetFilled(bool filled);
  bool IsFilled() const { return m_filled; }

 private:
  GUIColor_t m_color;
  int m_shape;
  eC_Value m_thickness;
  bool m_filled;
};
