// The drawn parts of a gauge, children of its composite: an arc between two
// angles (scale line and range arcs), the tick lines of one tick set, and
// the needle with its hub, drawn as a polygon of one of four shapes or as
// an image turned to the needle's angle.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIObject.h"
#include "render/Fixed.h"

namespace KPN {
namespace Controls {

class GaugeArc : public CGUIObject {
 public:
  GaugeArc(CGUICompositeObject* parent, GUIColor_t colour, eC_Value lineWidth);
  // Radians (16.16); start before end in the scale's counter-clockwise sense.
  void SetAngles(eC_Value start, eC_Value end);
  eC_Value GetStart() const { return m_start; }
  eC_Value GetEnd() const { return m_end; }
  GUIColor_t GetColour() const { return m_colour; }
  eC_Bool DoDraw() override;

 private:
  GUIColor_t m_colour;
  eC_Value m_width;
  eC_Value m_start = 0, m_end = 0;
};

// Separate line segments, two points each, relative to the object.
class GaugeTickPolyline : public CGUIObject {
 public:
  GaugeTickPolyline(CGUICompositeObject* parent, GUIColor_t colour, eC_Value lineWidth);
  void Clear() { m_points.clear(); }
  void AddSegment(const Rnd::FxPoint& from, const Rnd::FxPoint& to);
  const std::vector<Rnd::FxPoint>& GetPoints() const { return m_points; }
  eC_Bool DoDraw() override;

 private:
  GUIColor_t m_colour;
  eC_Value m_width;
  std::vector<Rnd::FxPoint> m_points;
};

class GaugeNeedle : public CGUIObject {
 public:
  enum Kind : uint8_t { Arrow = 0, ArrowWithTail = 1, Triangle = 2, TriangleWithTail = 3, Image = 4 };
  struct Style {
    uint8_t kind = 0;
    eC_Value width = 0, hubRadius = 0, tailRatio = 0;
    GUIColor_t colour = 0, hubColour = 0;
    ImageResource_t image = 0;  // kind `Image`
  };
  GaugeNeedle(CGUICompositeObject* parent, const Style& style);

  // Radius of the needle: the polygon is made for it.
  void SetLength(eC_Value radius);
  // Radians (16.16), counter-clockwise from 3 o'clock.
  void SetAngle(eC_Value radians);
  eC_Value GetAngle() const { return m_angle; }
  eC_Value GetLength() const { return m_length; }
  // The needle's points in its own frame (x along, y across).
  const std::vector<Rnd::FxPoint>& GetShape() const { return m_shape; }
  // The image's turn in degrees (16.16) for the angle, so that an image
  // drawn pointing up follows the needle.
  static eC_Value ImageRotation(eC_Value radians);
  eC_Bool DoDraw() override;

 private:
  void DrawHub(eC_Value cx, eC_Value cy);
  void DrawImage(eC_Value cx, eC_Value cy);

  Style m_style;
  eC_Value m_length = -1;
  eC_Value m_angle = 0;
  std::vector<Rnd::FxPoint> m_shape;
};

}  // namespace Controls
}  // namespace KPN
