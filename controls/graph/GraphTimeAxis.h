// The horizontal time axis of a time graph: labels its range with start,
// middle and end time in a chosen time format, follows new samples while
// the graph's follow mode is on, and zooms only between four sampling
// periods and ten years.
#pragma once

#include "controls/graph/GraphAxis.h"

#include <string>

namespace KPN {
namespace Controls {

class GraphTimeAxis : public GraphAxis {
 public:
  // Longest span a time axis zooms out to: 3650 days in milliseconds.
  static constexpr double kMaxSpanMs = 315360000000.0;

  // The configured span (seconds in the record) is the initial range, which
  // is then placed on the data: a screen of kind one shows the newest span,
  // others leave the follow fraction free at the end.
  GraphTimeAxis(const GraphAxisSetup& setup, const Trend::ConstDynamic<Trend::Milliseconds>* period,
                const Trend::GraphDataSeries* source, const std::string& formatName, bool kindOne);

  double ScrollToOldest(bool stopFollow) override;
  void ScrollToNewest() override;
  void SetFollow(bool on) override;
  void UpdateFromData() override;
  void DrawLabels(const CGUIRect& labelRect, const CGUIRect& clip) override;
  bool Zoom(int32_t factor, int32_t x, int32_t y) override;

  double PeriodMs() const;

 private:
  void PlaceOnData(bool kindOne);

  const Trend::ConstDynamic<Trend::Milliseconds>* m_period;
  const Trend::GraphDataSeries* m_source;
};

}  // namespace Controls
}  // namespace KPN
