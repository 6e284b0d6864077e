// The menu a trend graph opens over itself: a framed panel in the graph's
// menu colour with a scrollable list of the graph's curves (a touch shows
// or hides one) and a row of up to seven buttons, each running one graph
// special function on this graph or its block. Made and deleted by the
// graph's menu toggle.
#pragma once

#include "controls/foundation/CompositeControl.h"
#include "controls/graph/GraphMenuToggle.h"

#include <cstdint>
#include <memory>
#include <vector>

class Value;

namespace SF {
class SpecialFunctionsAbs;
}

namespace KPN {
namespace Controls {

class Button;
class GraphCurvesAbs;
class Layer;
class TrendGraphAbs;

class GraphMenu : public CompositeControl, public GraphMenuBase {
 public:
  static constexpr int32_t kMaxWidthPx = 300;
  static constexpr int32_t kMaxHeightPx = 180;
  static constexpr int32_t kButtonGapPx = 2;

  // One button of the row: its special function, its first parameter and
  // the value whose state it shows (none: null).
  // images: the runtime button images shown while the state is false and
  // true (0xFFFF: the first image in both states).
  struct ButtonSpec {
    uint8_t bit;
    uint16_t function;
    uint32_t first;
    Value* state;
    uint16_t images[2];
  };
  // The button row in menu coordinates: square buttons of size px, the
  // first at (x, y); every flag bit, bit 7 too, takes a place.
  struct Row {
    int32_t size;
    int32_t x;
    int32_t y;
  };

  // Covers the graph (the menu is the graph's sibling, in front of it).
  // functions: the table the buttons run (null: they run nothing).
  GraphMenu(TrendGraphAbs& graph, SF::SpecialFunctionsAbs* functions);
  ~GraphMenu() override;

  // The menu's rectangle for a graph rectangle: at most 300 x 180 px,
  // centred on a larger graph.
  static CGUIRect MenuRect(const CGUIRect& graph);
  // The inner rectangle of the curve list in menu coordinates.
  static CGUIRect InnerRect(eC_Value width, eC_Value height);
  static Row ButtonRow(eC_Value width, eC_Value height, unsigned count);
  // The buttons the flags ask for, in bit order.
  static std::vector<ButtonSpec> ButtonsOf(TrendGraphAbs& graph, uint8_t flags);

  const std::vector<Button*>& GetButtons() const { return m_buttons; }
  CGUIObject* GetCurveList() const { return m_list; }

 private:
  void BuildCurveList(const CGUIRect& inner);
  void BuildButtons(SF::SpecialFunctionsAbs* functions);

  TrendGraphAbs& m_graph;
  std::unique_ptr<GraphCurvesAbs> m_curves;
  CGUIObject* m_list = nullptr;
  std::vector<Button*> m_buttons;
  uint32_t m_colour;
  uint8_t m_flags;
};

// The menu maker of a toggle: menus over the graph that run the runtime's
// special functions.
GraphMenuToggle::MenuMaker RuntimeGraphMenuMaker();

}  // namespace Controls
}  // namespace KPN
