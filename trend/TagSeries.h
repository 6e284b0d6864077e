// The series through which graph controls, archives and data files read a
// graph block's recorded data; logical index 0 is the newest sample.
#pragma once

#include "platform/wince/CriticalSection.h"

#include <cstdint>
#include <memory>
#include <vector>

class Value;

namespace Trend {

class GraphBlock;
class SharedColumnAbs;

// What displays a series: array and index series show at most its number
// of points.
class GraphViewAbs {
 public:
  virtual ~GraphViewAbs() = default;
  virtual std::uint32_t GetPointCount() const = 0;
};

class GraphDataSeries {
 public:
  virtual ~GraphDataSeries() = default;
  virtual double GetValue(std::uint32_t i) const = 0;
  virtual Value* GetRange1MinTag() const { return nullptr; }
  virtual Value* GetRange1MaxTag() const { return nullptr; }
  virtual void GetRange1(double& min, double& max) const;
  virtual void GetRange2(double& min, double& max) const;
  virtual std::uint32_t GetCount() const = 0;
  std::uint32_t GetCapacity() const { return m_capacity; }
  virtual bool IsMarked(std::uint32_t i) const = 0;
  // Samples first .. first + count - 1 at once, as GetValue and IsMarked
  // give them one by one; a series of a block reads them under one lock.
  virtual void GetValues(std::uint32_t first, std::uint32_t count, double* values) const;
  virtual void GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const;
  virtual bool IsTimeSeries() const = 0;
  virtual bool IsValueSeries() const { return !IsTimeSeries(); }
  virtual std::uint32_t GetNameReference() const { return 0xFFFFFFFFu; }
  // The ring slot of a block's series; series without a block answer the
  // index unchanged.
  std::uint32_t ToSlot(std::uint32_t i) const;
  // The view that displays the series, or null.
  void BindView(const GraphViewAbs* view) { m_view = view; }
  const GraphViewAbs* GetView() const { return m_view; }

 protected:
  // A series of no graph block (array and index series).
  explicit GraphDataSeries(std::uint32_t capacity) : m_capacity(capacity) {}
  GraphDataSeries(std::uint32_t capacity, GraphBlock& block, bool viewer)
      : m_capacity(capacity), m_block(&block), m_viewer(viewer) {}
  std::uint32_t Newest() const;
  std::uint32_t m_capacity;
  GraphBlock* m_block = nullptr;
  bool m_viewer = false;
  const GraphViewAbs* m_view = nullptr;
};

class TagSeries : public GraphDataSeries {
 public:
  ~TagSeries() override;
  double GetValue(std::uint32_t i) const override;
  void GetRange1(double& min, double& max) const override;
  void GetRange2(double& min, double& max) const override;
  std::uint32_t GetCount() const override;
  bool IsMarked(std::uint32_t i) const override;
  void GetValues(std::uint32_t first, std::uint32_t count, double* values) const override;
  void GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const override;
  bool IsTimeSeries() const override { return false; }
  std::uint32_t GetNameReference() const override { return m_nameId; }
  void SetSlotValue(std::uint32_t slot, double x);
  void SampleInto(std::uint32_t slot);
  // Whether the tag has had a value since the series was made: a tag of
  // a communication only once something was stored into it (its first
  // read from the PLC, or a write), other tags always. Once true, stays.
  bool HasHadValue() const;
  double GetSlotValue(std::uint32_t slot) const;
  Value* GetValueObject() const { return &m_value; }
  std::uint32_t GetTagId() const { return m_tagId; }
  void Allocate();
  bool IsAllocated() const;

  // Live series over the tag's column in the shared memory.
  static std::unique_ptr<TagSeries> MakeLive(GraphBlock& block, std::uint32_t capacity, std::uint32_t tagId,
                                             std::uint32_t nameId, Value& value, SharedColumnAbs& column);
  // Viewer series with its own buffer, allocated now or on first write.
  static std::unique_ptr<TagSeries> MakeViewer(GraphBlock& block, std::uint32_t capacity, std::uint32_t tagId,
                                               std::uint32_t nameId, Value& value, bool onDemand);

 private:
  TagSeries(GraphBlock& block, std::uint32_t capacity, bool viewer, std::uint32_t tagId, std::uint32_t nameId,
            Value& value);
  std::uint32_t m_tagId;
  std::uint32_t m_nameId;
  Value& m_value;
  // The tag's store count when the series was made, and whether it has
  // moved since.
  std::uint32_t m_storesAtStart = 0;
  mutable bool m_valued = false;
  mutable CRITICAL_SECTION m_lock;
  SharedColumnAbs* m_column = nullptr;           // live
  std::vector<unsigned char> m_buffer;           // viewer
  std::unique_ptr<SharedColumnAbs> m_ownColumn;  // viewer, over m_buffer
};

class TimeStampSeries : public GraphDataSeries {
 public:
  TimeStampSeries(GraphBlock& block, std::uint32_t capacity, bool viewer) : GraphDataSeries(capacity, block, viewer) {}
  double GetValue(std::uint32_t i) const override;
  std::uint32_t GetCount() const override;
  bool IsMarked(std::uint32_t i) const override;
  void GetValues(std::uint32_t first, std::uint32_t count, double* values) const override;
  void GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const override;
  bool IsTimeSeries() const override { return true; }
};

}  // namespace Trend
