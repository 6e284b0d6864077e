// Stand-ins for the graph control and for recorded data, shared by the
// tests of axes, scales, ruler and data sources.
#pragma once

#include "controls/foundation/GraphAxisSettings.h"
#include "controls/graph/GraphAbs.h"
#include "trend/TagSeries.h"

#include <cstring>
#include <string>
#include <vector>

namespace GraphTest {

class FakeGraph : public KPN::Controls::GraphAbs {
 public:
  bool GetAutoscroll() const override { return autoscroll; }
  void SetAutoscroll(bool on) override { autoscroll = on; }
  uint8_t GetCurveStyle() const override { return curveStyle; }
  void Relayout() override { ++relayouts; }
  void SetRulerTime(double time) override { rulerTimes.push_back(time); }
  void RefreshTimeRange() override { ++refreshes; }
  void PostNewData() override {}
  void PostRestart() override {}
  void SetBusy(bool) override {}
  void SetAutoScale(bool) override {}
  void Invalidate() override {}
  void AppendCurveNames(std::vector<std::string>&) const override {}

  bool autoscroll = false;
  uint8_t curveStyle = 0;
  int relayouts = 0;
  int refreshes = 0;
  std::vector<double> rulerTimes;
};

// Sample positions, newest first.
class FakeSeries : public Trend::GraphDataSeries {
 public:
  explicit FakeSeries(std::vector<double> v = {}) : GraphDataSeries(1000), values(std::move(v)) {}
  double GetValue(std::uint32_t i) const override { return i < values.size() ? values[i] : 0.0; }
  std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(values.size()); }
  bool IsMarked(std::uint32_t) const override { return false; }
  bool IsTimeSeries() const override { return true; }
  // count samples every period ms, the newest at newest.
  static FakeSeries Regular(double newest, double period, int count) {
    std::vector<double> v;
    for (int i = 0; i < count; ++i) v.push_back(newest - i * period);
    return FakeSeries(v);
  }
  std::vector<double> values;
};

inline void PutFloat(uint8_t (&field)[8], double v) { std::memcpy(field, &v, 8); }
inline void PutTag(uint8_t (&field)[8], uint32_t id) { std::memcpy(field, &id, 4); }

// A vertical (left) value axis from min to max with ticks, line and labels.
inline KPN::Controls::GraphAxisFields LeftAxis(double min, double max) {
  KPN::Controls::GraphAxisFields f;
  f.leftSide = true;
  f.flags = KPN::Controls::GraphAxisFields::kAxisLine | KPN::Controls::GraphAxisFields::kTicks |
            KPN::Controls::GraphAxisFields::kLabels;
  f.limitFlags = KPN::Controls::GraphAxisFields::kMinDouble | KPN::Controls::GraphAxisFields::kMaxDouble;
  PutFloat(f.minimum, min);
  PutFloat(f.maximum, max);
  return f;
}

inline const int32_t kPx = 0x10000;

}  // namespace GraphTest
