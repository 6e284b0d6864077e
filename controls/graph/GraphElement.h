// The two faces that the parts of a trend graph (axes, curve layers, ruler)
// show the graph control: one for drawing passes, one for touches and
// gestures. Positions and fractions are 16.16 values; a touch operation
// answers true when the element took the event.
#pragma once

#include "platform/guikit/CGUIRect.h"

#include <cstdint>

class Value;

namespace KPN {
namespace Controls {

// The rectangles of one drawing pass: the control's content and its plot
// area, each absolute and relative to the control.
struct GraphRects {
  CGUIRect absContent;
  CGUIRect relContent;
  CGUIRect absPlot;
  CGUIRect relPlot;
};

class GraphElement {
 public:
  virtual ~GraphElement() = default;
  virtual void Arrange(const GraphRects&) {}
  virtual void CollectRange(double&, double&) {}
  virtual void Prepare(const CGUIRect&, bool, double, double) {}
  virtual bool Draw(uint32_t visible, uint32_t index, const GraphRects& rects) = 0;
  virtual bool IsCurve() const { return false; }
  virtual void Skip() {}
  virtual bool CheckTag(const Value*) { return false; }
  virtual void UpdateFromSource() {}
};

class GraphTouchElement {
 public:
  virtual ~GraphTouchElement() = default;
  virtual bool OnClick(int32_t, int32_t) { return false; }
  virtual bool ToggleZoom(int32_t, int32_t) { return false; }
  virtual bool OnPress(int32_t, int32_t) { return false; }
  virtual bool OnRelease(int32_t, int32_t) { return false; }
  virtual bool Scroll(int32_t, int32_t) { return false; }
  virtual bool Zoom(int32_t, int32_t, int32_t) { return false; }
  virtual bool ResetZoom(int32_t, int32_t) { return false; }
  // fraction x, fraction y, the kit's two further drag arguments, and
  // whether a pinch is under way (the drag is then left to the pinch).
  virtual bool Drag(int32_t, int32_t, int32_t, int32_t, bool) { return false; }
  virtual bool GesturePan(int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
  virtual bool GestureZoom(int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
  virtual bool GestureEnd() { return false; }
};

}  // namespace Controls
}  // namespace KPN
