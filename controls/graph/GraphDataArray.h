// The data source of sample and XY graphs built on array tags: each curve
// is the element values of one array tag, read live from the tag store,
// against the element index or the elements of a second array. Element
// changes are coalesced into one refresh of the bound graph per 100 ms.
#pragma once

#include "platform/guikit/CGUIAnimatable.h"
#include "trend/GraphData.h"
#include "trend/TagSeries.h"

#include <cstdint>
#include <memory>
#include <vector>

class Value;
class ValueStoreAbs;

namespace KPN {
namespace Controls {

class ScreenContainerAbs;

// The series of one array tag: index 0 is the last element shown.
class ArraySeriesBase : public Trend::GraphDataSeries {
 public:
  ArraySeriesBase(uint32_t length, std::vector<Value*> elements, uint32_t found);
  double GetValue(uint32_t i) const override;
  uint32_t GetCount() const override { return m_capacity; }
  bool IsMarked(uint32_t) const override { return false; }
  bool IsTimeSeries() const override { return false; }
  bool IsValueSeries() const override { return true; }
  // The element count of the array's type code (DataModel::TypeBool to
  // TypeDouble); null for others.
  static std::unique_ptr<ArraySeriesBase> Create(int typeCode, uint32_t length, std::vector<Value*> elements,
                                                 uint32_t found);

 protected:
  // The first element, whose limits give the ranges; null when empty.
  const Value* First() const;
  std::vector<Value*> m_elements;
  uint32_t m_found;
};

// The element index as X value: S + (e - i - 1) * D.
class IndexSeries : public Trend::GraphDataSeries {
 public:
  IndexSeries(uint32_t count, uint32_t start, uint32_t step) : GraphDataSeries(count), m_start(start), m_step(step) {}
  double GetValue(uint32_t i) const override;
  uint32_t GetCount() const override { return m_capacity; }
  bool IsMarked(uint32_t) const override { return false; }
  bool IsTimeSeries() const override { return false; }
  bool IsValueSeries() const override { return false; }

 private:
  uint32_t m_start;
  uint32_t m_step;
};

class GraphDataArray : public Trend::GraphData, public CGUIAnimatable {
 public:
  static constexpr uint16_t kRefreshPeriodMs = 100;

  // The X words of the graph record.
  struct XRecord {
    uint32_t start = 0;
    uint32_t step = 1;
    uint32_t mode = 0;  // 3: the index counts 0, 1, 2, ...
  };

  // Throws CGUIException for an element type outside 2 to 12 (logged as
  // "Unsupported array tag value type" on "GraphBlock"). Elements that
  // are not in the store are left out; store null: the process's store.
  GraphDataArray(ScreenContainerAbs* container, const std::vector<Trend::TagArrayEntry>& arrays, const XRecord& x,
                 bool xy, const std::vector<uint32_t>& yIds, const std::vector<uint32_t>& xIds,
                 ValueStoreAbs* store = nullptr);
  ~GraphDataArray() override;

  // Element changes.
  void OnTagChanged(DataModel::DataAbs* data) override;
  void RequestRefresh();
  void OnRefreshTimer();
  void DoAnimate(const eC_Value&) override { OnRefreshTimer(); }

  void AttachControl(Trend::GraphControlAbs* control, bool viewer) override;
  void DetachControl(Trend::GraphControlAbs* control, bool viewer) override;
  Trend::GraphDataSeries* GetChannel0Series(bool) override { return m_xSeries.get(); }
  Trend::GraphDataSeries* FindSeries(uint32_t id, bool viewer) override;
  void Clear() override {}
  // The period's milliseconds divided by 1000.
  int64_t GetPeriodMs() const override { return m_period.GetMilliseconds() / 1000; }

  const std::vector<uint32_t>& GetLengths() const { return m_lengths; }
  bool IsRefreshPending() const { return m_pending != 0; }

 private:
  void BuildSeries(const std::vector<uint32_t>& ids, size_t firstCurve);
  uint16_t ElementCount(uint32_t arrayId) const;

  ScreenContainerAbs* m_container;
  Trend::GraphControlAbs* m_control = nullptr;
  const std::vector<Trend::TagArrayEntry>& m_arrays;
  ValueStoreAbs* m_store;
  std::unique_ptr<Trend::GraphDataSeries> m_xSeries;
  // The series built for each id of m_ids (null when no element was found).
  std::vector<std::unique_ptr<ArraySeriesBase>> m_series;
  uint32_t m_pending = 0;
  std::vector<uint32_t> m_ids;
  std::vector<std::vector<Value*>> m_elements;
  std::vector<uint32_t> m_lengths;
  bool m_xy;
  bool m_subscribed = false;
};

}  // namespace Controls
}  // namespace KPN
