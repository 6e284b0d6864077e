#include "controls/foundation/StateOverlayLayer.h"

#include <vector>

#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

StateOverlayLayer::StateOverlayLayer(Control* owner, const Layer* frameLayer, uint8_t style, uint32_t colour)
    : Layer(owner, frameLayer, KindOverlay), m_colour(colour), m_style(style) {}

bool StateOverlayLayer::Draw() {
  const CGUIRect r = GetInnerRect();
  if (!r.IsValid()) return true;
  if (m_style == kFill) {
    SetAlpha(kFillAlpha);
    DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), ApplyLayerAlpha(m_colour));
  } else if (m_style == kHatch) {
    // One strip: down and up at 45 degrees every 6 pixels, starting one
    // height left of the control so that the first line already crosses
    // its left edge.
    static std::vector<Rnd::FxPoint> points;
    points.clear();
    const eC_Value h = r.GetHeight();
    const eC_Value step = eC_FromInt(6);
    for (eC_Value x = r.GetX1() - h; x < r.GetX2(); x += step) {
      points.push_back(Rnd::FxPoint{x, r.GetY1()});
      points.push_back(Rnd::FxPoint{x + h, r.GetY2()});
      points.push_back(Rnd::FxPoint{x, r.GetY2()});
      points.push_back(Rnd::FxPoint{x + h, r.GetY1()});
    }
    if (!points.empty())
      DrawRenderer::DrawLineStrip(points.data(), static_cast<uint16_t>(points.size()), ApplyLayerAlpha(m_colour),
                                  eC_FromInt(1));
  }
  return true;
}

}  // namespace Controls
}  // namespace KPN
