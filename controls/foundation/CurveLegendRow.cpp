/*
 * Draws one legend row for a graph curve, with an optional line sample before the label, and lets
 * the row show or hide that curve. A click changes the graph first and then writes the switch tag,
 * while a change of that tag drives the graph the other way. Both paths need a switchable entry
 * and a graph.
 */
#include "controls/foundation/CurveLegendRow.h"

#include "controls/foundation/StyleRecords.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/TextRenderer.h"

#include <cmath>

namespace KPN {
namespace Controls {

namespace {

// One pixel in 16.16 fixed point, the unit of the widths and margins below.
const int32_t kPixel = 0x10000;

}  // namespace

CurveLegendRow::CurveLegendRow(CGUICompositeObject* parent, ScreenContainerAbs* owner, GraphCurvesAbs* graph,
                               uint32_t curve, const CurveLegendEntry& entry, const uint8_t* style,
                               const CGUIRect& rect, const std::string& text, bool locked)
    : ScreenControl(parent, owner),
      m_graph(graph),
      m_curve(curve),
      m_colour(entry.colour),
      m_switchTag(entry.switchTag),
      m_onValue(entry.flags & CurveLegendEntry::kOnValue),
      m_switchable(entry.flags & CurveLegendEntry::kSwitchable),
      m_locked(locked),
      m_sampleWidth(entry.sampleWidth ? entry.sampleWidth * kPixel : kPixel),
      m_margin(kMarginPx * kPixel),
      m_label(text) {
  SetRelXYPos(rect.GetX1(), rect.GetY1());
  SetWidth(rect.GetWidth());
  SetHeight(rect.GetHeight());
  if (style) ConvertTextStyle(m_text, style);
  m_textWidth = rect.GetWidth() - 2 * m_margin;
  // Uses the width left after both margins, so m_textWidth must be set first.
  m_sampleLine = m_graph && m_graph->ShowsCurveSamples() && m_textWidth >= kMinTextWidthForSamplePx * kPixel;
  SubscribeTag(m_switchTag);
}

CurveLegendRow::~CurveLegendRow() { UnsubscribeTag(m_switchTag); }

void CurveLegendRow::OnTagChanged(DataModel::DataAbs* data) {
  if (!m_switchTag || data != m_switchTag->GetData()) {
    ScreenControl::OnTagChanged(data);
    return;
  }
  if (!m_switchable || !m_graph) return;
  const double value = m_switchTag->GetDouble();
  // With m_onValue false, 0 shows the curve and 1 hides it; a value such as 2 hides it either way.
  m_graph->ShowCurve(m_curve, value == (m_onValue ? 1.0 : 0.0));
  m_graph->RedrawGraph();
  InvalidateArea();
}

bool CurveLegendRow::DoClick(const eC_Value&, const eC_Value&) {
  // A locked row refuses clicks but still follows its tag.
  if (!m_switchable || m_locked || !m_graph) return false;
  const bool shown = !m_graph->IsCurveShown(m_curve);
  m_graph->ShowCurve(m_curve, shown);
  // Written in the same sense as OnTagChanged reads it, so the resulting tag change confirms the
  // new state instead of reversing it.
  if (m_switchTag) m_switchTag->Set(shown ? m_onValue : !m_onValue);
  m_graph->RedrawGraph();
  InvalidateArea();
  return true;
}

eC_Bool CurveLegendRow::DoDraw() {
  if (!Rnd::TextRenderer::Instance()) return false;
  const CGUIRect r = GetAbsRect();
  const uint32_t background = m_text.GetBackgroundColor();
  // A colour whose top byte is zero counts as no background: 0x00FFFFFF is skipped, 0x01FFFFFF is
  // filled.
  if (background >= 0x1000000u) DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), background);
  int32_t x = r.GetX1() + m_margin;
  const int32_t middle = r.GetY1() + r.GetHeight() / 2;
  if (m_sampleLine) {
    DrawRenderer::DrawLine(x, middle, x + kSampleLengthPx * kPixel, middle, m_colour, m_sampleWidth);
    x += kSampleLengthPx * kPixel + m_margin;
  }
  const FontResource_t font = static_cast<FontResource_t>(m_text.GetFont());
  Rnd::Fixed width = 0, height = 0;
  Rnd::TextRenderer::GetTextSize(m_label, width, height, font);
  Rnd::TextRenderer::DrawText(x, middle - height / 2, m_label, font, m_text.GetTextColor());
  return true;
}

}  // namespace Controls
}  // namespace KPN
