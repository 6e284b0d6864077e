// The data source of a trend graph control: a graph data array over array
// tags (and, in time, the graph blocks). It hands out the series the
// control draws and tells its bound control when the data changed.
#pragma once

#include "tags/store/UpdateObserver.h"
#include "trend/ConstDynamic.h"

#include <cstdint>

namespace Trend {

class GraphControlAbs;
class GraphDataSeries;

// One entry of the project's tag array table, indexed by the array tag's
// id: the id of its first element (elements have consecutive ids) and the
// element count.
struct TagArrayEntry {
  std::int32_t firstElementId = -1;
  std::uint16_t count = 0;
};

class GraphData : public UpdateObserver {
 public:
  ~GraphData() override = default;

  virtual void AttachControl(GraphControlAbs* control, bool viewer) = 0;
  virtual void DetachControl(GraphControlAbs* control, bool viewer) = 0;
  // Time stamps of a graph block; the X series of a data array.
  virtual GraphDataSeries* GetChannel0Series(bool viewer) = 0;
  virtual GraphDataSeries* FindSeries(std::uint32_t id, bool viewer) = 0;
  virtual void Clear() = 0;
  std::uint32_t GetCapacity() const { return m_capacity; }
  std::uint8_t GetSeriesCount() const { return m_seriesCount; }
  std::uint16_t GetSerial() const { return m_serial; }
  const ConstDynamic<Milliseconds>& GetPeriod() const { return m_period; }
  virtual std::int64_t GetPeriodMs() const { return m_period.GetMilliseconds(); }
  virtual bool IsBusy() const { return false; }

  // The next serial number of the process-wide counter, from 0.
  static std::uint16_t NextSerial();

 protected:
  GraphData(std::uint32_t capacity, const ConstDynamic<Milliseconds>& period, std::uint8_t seriesCount)
      : m_capacity(capacity), m_period(period), m_serial(NextSerial()), m_seriesCount(seriesCount) {}

  std::uint32_t m_capacity;
  ConstDynamic<Milliseconds> m_period;
  std::uint16_t m_serial;
  std::uint8_t m_seriesCount;
};

}  // namespace Trend
