// The scrollable list of a trend graph's curves that the graph menu and the
// linked text list show: one entry per curve with its sample line and name;
// a touch on an entry shows or hides the curve.
#pragma once

#include "controls/foundation/CurveLegendRow.h"

#include <cstdint>

class CGUICompositeObject;
class CGUIObject;
class CGUIRect;

namespace KPN {
namespace Controls {

class ScreenContainerAbs;
class TrendGraphAbs;

// The graph's curves as the entries see them: a switched curve redraws the
// graph and its companion and counts as use of an open menu.
class GraphCurveEntries : public GraphCurvesAbs {
 public:
  explicit GraphCurveEntries(TrendGraphAbs& graph) : m_graph(graph) {}
  bool IsCurveShown(uint32_t curve) const override;
  void ShowCurve(uint32_t curve, bool shown) override;
  void RedrawGraph() override;
  bool ShowsCurveSamples() const override { return true; }

 private:
  TrendGraphAbs& m_graph;
};

// The list over rect (in the parent's coordinates), an entry per curve
// (spacingPx between the entries). In a menu, a touch on the list keeps the
// menu open and a click also switches automatic scaling on. The parent owns
// the list.
CGUIObject* MakeGraphCurveList(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect,
                               TrendGraphAbs& graph, GraphCurvesAbs& curves, int32_t spacingPx, bool inMenu);

}  // namespace Controls
}  // namespace KPN
