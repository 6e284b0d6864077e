#include "controls/value/GaugeParts.h"

#include <algorithm>
#include <cmath>

#include "controls/foundation/BackgroundLayer.h"
#include "platform/guikit/eC_Trig.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

namespace {
const eC_Value kOne = 0x10000;
// 16.16 radians to 16.16 degrees.
eC_Value Degrees(eC_Value radians) { return static_cast<eC_Value>(radians * 57.29577951308232); }
}  // namespace

GaugeArc::GaugeArc(CGUICompositeObject* parent, GUIColor_t colour, eC_Value lineWidth)
    : CGUIObject(parent, 0, 0, 0, 0), m_colour(colour), m_width(lineWidth) {}

void GaugeArc::SetAngles(eC_Value start, eC_Value end) {
  m_start = start, m_end = end;
  InvalidateArea();
}

eC_Bool GaugeArc::DoDraw() {
  if (IsInvisible() || m_width < kOne || m_colour < 0x1000000u || m_end <= m_start) return false;
  // The renderer keeps the line inside the square: its outer edge lies on
  // the radius.
  const CGUIRect r = GetAbsRect();
  const int32_t from = eC_Floor(Degrees(m_start)), to = (Degrees(m_end) + 0xFFFF) >> 16;
  DrawRenderer::DrawArc(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), 0, from, to, m_colour, m_width);
  return true;
}

GaugeTickPolyline::GaugeTickPolyline(CGUICompositeObject* parent, GUIColor_t colour, eC_Value lineWidth)
    : CGUIObject(parent, 0, 0, 0, 0), m_colour(colour), m_width(lineWidth) {}

void GaugeTickPolyline::AddSegment(const Rnd::FxPoint& from, const Rnd::FxPoint& to) {
  m_points.push_back(from);
  m_points.push_back(to);
}

eC_Bool GaugeTickPolyline::DoDraw() {
  if (IsInvisible() || m_width < kOne || m_points.empty() || m_colour < 0x1000000u) return false;
  const CGUIRect r = GetAbsRect();
  ClipGuard clip(r);
  for (std::size_t i = 0; i + 1 < m_points.size(); i += 2)
    DrawRenderer::DrawLine(r.GetX1() + m_points[i].x, r.GetY1() + m_points[i].y, r.GetX1() + m_points[i + 1].x,
                           r.GetY1() + m_points[i + 1].y, m_colour, m_width);
  return true;
}

GaugeNeedle::GaugeNeedle(CGUICompositeObject* parent, const Style& style)
    : CGUIObject(parent, 0, 0, 0, 0), m_style(style) {}

void GaugeNeedle::SetLength(eC_Value radius) {
  if (radius == m_length) return;
  m_length = radius;
  m_shape.clear();
  const eC_Value w = m_style.width / 2;
  const bool tail = m_style.kind == ArrowWithTail || m_style.kind == TriangleWithTail;
  const eC_Value t = tail ? m_style.hubRadius : 0;
  const eC_Value back = tail ? -radius / 10 : 0;  // k * Rn with k = -0.1
  if (m_style.kind == Arrow || m_style.kind == ArrowWithTail) {
    const eC_Value shoulder = back + eC_Mul(radius, 52429) - t;  // (k + 0.8) Rn - t
    m_shape = {{radius, 0}, {shoulder, w}, {back, w}, {back, -w}, {shoulder, -w}};
  } else if (m_style.kind == Triangle || m_style.kind == TriangleWithTail) {
    m_shape = {{radius, 0}, {back - t, w}, {back - t, -w}};
  }
  InvalidateArea();
}

void GaugeNeedle::SetAngle(eC_Value radians) {
  m_angle = radians;
  InvalidateArea();
}

eC_Value GaugeNeedle::ImageRotation(eC_Value radians) {
  return static_cast<eC_Value>(360 * kOne - Degrees(radians - 0x1921F));
}

eC_Bool GaugeNeedle::DoDraw() {
  if (IsInvisible()) return false;
  const CGUIRect r = GetAbsRect();
  const eC_Value cx = r.GetX1() + std::max<eC_Value>(m_length, 0), cy = r.GetY1() + std::max<eC_Value>(m_length, 0);
  if (m_style.kind == Image) {
    DrawImage(cx, cy);
  } else if (m_shape.size() >= 3 && m_style.width > 0 && m_style.colour >= 0x1000000u) {
    // Along the needle (cos a, -sin a) on screen, across it (sin a, cos a).
    const eC_Value c = eC_Cos(m_angle), s = eC_Sin(m_angle);
    std::vector<Rnd::FxPoint> points;
    for (const Rnd::FxPoint& p : m_shape)
      points.push_back({cx + eC_Mul(p.x, c) + eC_Mul(p.y, s), cy - eC_Mul(p.x, s) + eC_Mul(p.y, c)});
    const uint8_t smooth = DrawRenderer::GetSmoothLines();
    DrawRenderer::SetSmoothLines(1);
    DrawRenderer::DrawConvexPolygon(r, points.data(), static_cast<uint32_t>(points.size()), 0, m_style.colour,
                                    m_style.colour);
    DrawRenderer::SetSmoothLines(smooth);
  }
  DrawHub(cx, cy);
  return true;
}

void GaugeNeedle::DrawHub(eC_Value cx, eC_Value cy) {
  const eC_Value h = m_style.hubRadius;
  if (h <= 0 || m_style.hubColour < 0x1000000u) return;
  DrawRenderer::DrawFilledEllipse(Rnd::Rect(cx - h, cy - h, cx + h, cy + h), 0, m_style.hubColour, m_style.hubColour);
}

void GaugeNeedle::DrawImage(eC_Value cx, eC_Value cy) {
  if (!m_style.image || m_length <= 0) return;
  const int32_t iw = static_cast<int32_t>(DrawRenderer::GetImageWidth(m_style.image));
  const int32_t ih = static_cast<int32_t>(DrawRenderer::GetImageHeight(m_style.image));
  const double p = eC_ToFloat(m_style.tailRatio), length = eC_ToFloat(m_length), w = eC_ToFloat(m_style.width);
  const double height = length * (1 + p);
  double width = w;
  if (iw > 0 && ih > 0 && w > 0) width = w * std::min(1.0, (height / ih) / (w / iw));
  const eC_Value dw = static_cast<eC_Value>(width * 65536), dh = static_cast<eC_Value>(height * 65536);
  const eC_Value x = cx - dw / 2, y = cy - m_length;
  // Turned about the pivot: half the width, 1 / (1 + p) of the height.
  DrawRenderer::BlitImageExt(m_style.image, 0, 0, iw, ih, x, y, dw, dh, 255, ImageRotation(m_angle), 0x8000,
                             static_cast<eC_Value>(65536 / (1 + p)));
}

}  // namespace Controls
}  // namespace KPN
