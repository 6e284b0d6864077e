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
    std::uint32_t GetCapacity() const { return capacity_; }
    std::uint8_t GetSeriesCount() const { return seriesCount_; }
    std::uint16_t GetSerial() const { return serial_; }
    const ConstDynamic<Milliseconds>& GetPeriod() const { return period_; }
    virtual std::int64_t GetPeriodMs() const { return period_.GetMilliseconds(); }
    virtual bool IsBusy() const { return false; }

    // The next serial number of the process-wide counter, from 0.
    static std::uint16_t NextSerial();

protected:
    GraphData(std::uint32_t capacity, const ConstDynamic<Milliseconds>& period, std::uint8_t seriesCount)
        : capacity_(capacity), period_(period), serial_(NextSerial()), seriesCount_(seriesCount)
    {
    }

    std::uint32_t capacity_;
    ConstDynamic<Milliseconds> period_;
    std::uint16_t serial_;
    std::uint8_t seriesCount_;
};

}  // namespace Trend
