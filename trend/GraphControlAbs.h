// What a graph block asks of a trend graph control that shows it; the graph
// control implements it. Every call posts its work to the GUI thread.
#pragma once

#include <string>
#include <vector>

namespace Trend {

class GraphControlAbs {
 public:
  virtual ~GraphControlAbs() = default;
  virtual void PostNewData() = 0;
  virtual void PostRestart() = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual void SetAutoScale(bool on) = 0;
  virtual void Invalidate() = 0;
  virtual void AppendCurveNames(std::vector<std::string>& names) const = 0;
  // Takes the time range from the data again and redraws; a control that
  // keeps no time range only redraws.
  virtual void RefreshTimeRange() { Invalidate(); }
};

typedef std::vector<GraphControlAbs*> GraphControlList;

// Tells a block's graph controls (and, in a serving runtime, the web
// processes) about new samples.
class Notificator {
 public:
  virtual ~Notificator() = default;
  virtual void Notify(const GraphControlList& controls) {
    for (GraphControlAbs* c : controls) c->PostNewData();
  }
};

}  // namespace Trend
