/*
 * Builds the rows of a curve list from what the graph reports and passes touches back to the
 * graph. MakeGraphCurveList collects names and curve infos and gives each row the curve's index
 * and the GraphCurvesAbs interface. GraphCurveEntries implements that interface on the graph,
 * while CurveList leaves the scrolling to its base class and, inside a menu, also reports touches
 * as menu activity.
 */
#include "controls/graph/GraphCurveList.h"

#include "controls/graph/TrendGraphAbs.h"
#include "controls/scroll/TouchScrollView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace KPN {
namespace Controls {

namespace {

const int32_t kEntryHeightPx = 20;

class CurveList : public TouchScrollView {
 public:
  // Keeps a reference to the graph, so the graph must outlive the list.
  CurveList(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect, TrendGraphAbs& graph,
            bool inMenu)
      // The list's scroll position is bound to no tag: 0 is a tag id like
      // any other, and a list given it wrote its position over that tag.
      : TouchScrollView(parent, owner, rect, false, true, Control::kNoTag, Control::kNoTag),
        m_graph(graph),
        m_inMenu(inMenu) {}
  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override {
    const eC_Bool handled = TouchScrollView::DoClick(x, y);
    // Runs whether or not the base class handled the click.
    if (m_inMenu) {
      m_graph.OnMenuActivity(false);
      m_graph.SetAutoScale(true);
    }
    return handled;
  }
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override {
    const eC_Bool handled = TouchScrollView::DoDrag(dx, dy, x, y);
    if (m_inMenu) m_graph.OnMenuActivity(false);
    return handled;
  }

 private:
  TrendGraphAbs& m_graph;
  bool m_inMenu;
};

}  // namespace

bool GraphCurveEntries::IsCurveShown(uint32_t curve) const { return m_graph.IsCurveVisible(curve); }

void GraphCurveEntries::ShowCurve(uint32_t curve, bool shown) {
  // ToggleCurve only flips the state, so the comparison makes a repeated call with the same value
  // harmless.
  if (m_graph.IsCurveVisible(curve) != shown) m_graph.ToggleCurve(curve);
}

void GraphCurveEntries::RedrawGraph() {
  m_graph.InvalidateMenuHost();
  m_graph.OnMenuActivity(true);
  m_graph.Invalidate();
}

CGUIObject* MakeGraphCurveList(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect,
                               TrendGraphAbs& graph, GraphCurvesAbs& curves, int32_t spacingPx, bool inMenu) {
  auto* list = new CurveList(parent, owner, rect, graph, inMenu);
  std::vector<std::string> names;
  graph.AppendCurveNames(names);
  const std::vector<GraphCurveInfo>& infos = graph.GetCurveInfos();
  // The two lists may differ in length: with 3 names and 2 infos the third row has a name but
  // keeps the entry's default colour, width and switch tag.
  const std::size_t count = std::max(names.size(), infos.size());
  const int32_t step = kEntryHeightPx + spacingPx;
  for (std::size_t i = 0; i < count; ++i) {
    CurveLegendEntry entry;
    entry.flags = CurveLegendEntry::kSwitchable | CurveLegendEntry::kOnValue;
    if (i < infos.size()) {
      entry.colour = infos[i].colour;
      entry.sampleWidth = infos[i].lineWidth;
      entry.switchTag = infos[i].visibilityTag;
    }
    // With a spacing of 4 the step is 24, so row 2 starts at 48.
    const CGUIRect at =
        CGUIRect::FromSize(0, eC_FromInt(int32_t(i) * step), rect.GetWidth(), eC_FromInt(kEntryHeightPx));
    auto* row = new CurveLegendRow(list, owner, &curves, static_cast<uint32_t>(i), entry, nullptr, at,
                                   i < names.size() ? names[i] : std::string(), false);
    row->SetHitTestable(true);
  }
  return list;
}

}  // namespace Controls
}  // namespace KPN
