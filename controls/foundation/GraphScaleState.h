// The working state of one graph axis's scale: its range in raw and display
// units, label metrics, tick and grid positions in pixels and the range
// observed while curves are drawn (for automatic scaling).
#pragma once

#include <cfloat>
#include <cstdint>

namespace KPN {
namespace Controls {

struct GraphScaleState {
  // True while no value was observed since the last reset.
  bool ObservedEmpty() const { return observedMin == double(FLT_MAX) || observedMax == -double(FLT_MAX); }
  void ClearObserved() {
    observedMin = double(FLT_MAX);
    observedMax = -double(FLT_MAX);
  }

  double rangeMin = 0.0;
  double rangeMax = 0.0;
  int32_t labelHeight = 0;       // 16.16
  int32_t labelWidth = 8 << 16;  // 16.16
  int32_t labelPadding = 0;      // 16.16
  int32_t labelOffset = 0;       // 16.16
  int32_t lineInset = 0;         // 16.16
  int32_t tickLength = 0;        // 16.16
  double displayMin = 0.0;
  double displayMax = 0.0;
  // Empty until the first value is recorded.
  double observedMin = double(FLT_MAX);
  double observedMax = -double(FLT_MAX);
  double lastMin = DBL_MAX;
  double lastMax = DBL_MIN;
  double tickStepValue = 0.0;
  double firstTickOffset = 0.0;
  int32_t tickStepPx = 0;   // 16.16
  int32_t firstTickPx = 0;  // 16.16
  int32_t gridStepPx = 0;   // 16.16
  int32_t firstGridPx = 0;  // 16.16
  int32_t origin = 0;       // 16.16
  double pixelsPerUnit = 0.0;
  bool changed = false;
};

}  // namespace Controls
}  // namespace KPN
