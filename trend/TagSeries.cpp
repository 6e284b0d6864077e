/*
 * Presents a block's ring as series read by age: index 0 is the newest sample, and ToSlot turns an
 * age into a ring slot. A live series reads the shared column and the block's live counters, a
 * viewer its own buffer and the block's viewer position and count. SampleInto and SetSlotValue
 * write by ring slot, not by age. TagSeries locks around column access, since a viewer made on
 * demand gets its buffer only at the first write.
 */
#include "trend/TagSeries.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"
#include "trend/GraphBlock.h"
#include "trend/GraphSharedMemory.h"
#include "utility/ScopedLock.h"

#include <limits>

namespace Trend {

using KPN::Utility::ScopedLock;

void GraphDataSeries::GetRange1(double& min, double& max) const {
  min = -std::numeric_limits<double>::max();
  max = std::numeric_limits<double>::max();
}

// Names the base version explicitly, so an override of GetRange1 alone does not change this range.
void GraphDataSeries::GetRange2(double& min, double& max) const { GraphDataSeries::GetRange1(min, max); }

std::uint32_t GraphDataSeries::Newest() const {
  if (!m_viewer) return m_block->GetNewestIndex();
  const std::uint32_t w = m_block->GetViewerWritePosition();
  // The viewer's write position is one past its newest sample: with capacity 100, position 5 gives
  // 4, and 0 wraps to 99.
  return (w == 0 ? m_capacity : w) - 1;
}

void GraphDataSeries::GetValues(std::uint32_t first, std::uint32_t count, double* values) const {
  for (std::uint32_t k = 0; k < count; ++k) values[k] = GetValue(first + k);
}

void GraphDataSeries::GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const {
  for (std::uint32_t k = 0; k < count; ++k) marks[k] = IsMarked(first + k);
}

std::uint32_t GraphDataSeries::ToSlot(std::uint32_t i) const {
  if (!m_block) return i;
  // Signed arithmetic, because the age may exceed the newest slot: capacity 10, newest 2 and i 5
  // give -3, then slot 7. The capacity is added only once, so i must stay below it.
  const std::int64_t slot = std::int64_t(Newest()) - std::int64_t(i);
  return std::uint32_t(slot < 0 ? slot + m_capacity : slot);
}

TagSeries::TagSeries(GraphBlock& block, std::uint32_t capacity, bool viewer, std::uint32_t tagId, std::uint32_t nameId,
                     Value& value)
    : GraphDataSeries(capacity, block, viewer), m_tagId(tagId), m_nameId(nameId), m_value(value) {
  InitializeCriticalSection(&m_lock);
  const DataModel::DataAbs* data = m_value.GetData();
  // Tags that no communication fills count as valued from the start. So does one without a datum,
  // which keeps HasHadValue from dereferencing null.
  m_valued = !data || m_value.GetCommunicationIndex() == Value::NoCommunication || m_value.IsInternal() ||
             m_value.IsSystemValue();
  if (data) m_storesAtStart = data->GetReadStamp();
}

bool TagSeries::HasHadValue() const {
  // Every store of the datum, from the PLC or the runtime, moves its
  // stamp; the stamp wraps only after many thousands of stores, far more
  // than happen between two samples.
  if (!m_valued) m_valued = m_value.GetData()->GetReadStamp() != m_storesAtStart;
  return m_valued;
}

TagSeries::~TagSeries() { DeleteCriticalSection(&m_lock); }

std::unique_ptr<TagSeries> TagSeries::MakeLive(GraphBlock& block, std::uint32_t capacity, std::uint32_t tagId,
                                               std::uint32_t nameId, Value& value, SharedColumnAbs& column) {
  std::unique_ptr<TagSeries> s(new TagSeries(block, capacity, false, tagId, nameId, value));
  // Borrowed from the shared memory, which must outlive the series; m_ownColumn stays empty.
  s->m_column = &column;
  return s;
}

std::unique_ptr<TagSeries> TagSeries::MakeViewer(GraphBlock& block, std::uint32_t capacity, std::uint32_t tagId,
                                                 std::uint32_t nameId, Value& value, bool onDemand) {
  std::unique_ptr<TagSeries> s(new TagSeries(block, capacity, true, tagId, nameId, value));
  // Throws for the types a recorder cannot keep.
  MakeSharedColumn(value.GetDataType(), nullptr, 0, true);
  if (!onDemand) s->Allocate();
  return s;
}

void TagSeries::Allocate() {
  if (!m_viewer || m_ownColumn) return;
  // A viewer keeps a bool as a signed byte, truncating like the integers.
  const int code = m_value.GetDataType() == 2 ? 3 : m_value.GetDataType();
  // Holds the tag id and the elements. The column keeps a pointer into this buffer, so it must not
  // be resized afterwards.
  m_buffer.assign(4 + ElementSizeOf(code) * m_capacity, 0);
  m_ownColumn = MakeSharedColumn(code, m_buffer.data(), m_capacity, false);
  m_column = m_ownColumn.get();
}

bool TagSeries::IsAllocated() const { return m_column != nullptr; }

double TagSeries::GetValue(std::uint32_t i) const {
  ScopedLock lock(&m_lock);
  if (!m_column) return 0.0;
  return m_column->GetValue(ToSlot(i));
}

void TagSeries::GetRange1(double& min, double& max) const {
  if (m_value.GetDataType() == 2) {
    min = 0.0;
    max = 1.0;
    return;
  }
  GraphDataSeries::GetRange1(min, max);
}

void TagSeries::GetRange2(double& min, double& max) const { GetRange1(min, max); }

std::uint32_t TagSeries::GetCount() const { return m_viewer ? m_block->GetViewerCount() : m_block->GetCount(); }

// A viewer series reports no marks; only the live ring is asked.
bool TagSeries::IsMarked(std::uint32_t i) const { return !m_viewer && m_block->IsMarked(ToSlot(i)); }

void TagSeries::GetValues(std::uint32_t first, std::uint32_t count, double* values) const {
  ScopedLock lock(&m_lock);
  if (!m_column) {
    std::fill(values, values + count, 0.0);
    return;
  }
  // The newest slot is read once: samples taken meanwhile move the ring,
  // and all of these belong to one moment.
  const std::int64_t newest = Newest();
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::int64_t slot = newest - std::int64_t(first + k);
    // Capacity 100, newest 1 and first 0 give slots 1, 0, 99, 98.
    values[k] = m_column->GetValue(std::uint32_t(slot < 0 ? slot + m_capacity : slot));
  }
}

void TagSeries::GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const {
  if (m_viewer) {
    std::fill(marks, marks + count, 0);
    return;
  }
  m_block->GetMarksNewestFirst(first, count, marks);
}

void TagSeries::SetSlotValue(std::uint32_t slot, double x) {
  ScopedLock lock(&m_lock);
  // Only an on-demand viewer gets here without a column. Allocate takes no lock itself; the one
  // held here covers it.
  if (!m_column) Allocate();
  m_column->SetValue(x, slot);
}

void TagSeries::SampleInto(std::uint32_t slot) {
  double x;
  // Every type passes through double, so 64-bit integers beyond 2^53 can lose their lowest bits.
  switch (m_value.GetDataType()) {
    case DataModel::TypeBool: x = m_value.GetBool() ? 1.0 : 0.0; break;
    case DataModel::TypeInt8:
    case DataModel::TypeInt16:
    case DataModel::TypeInt32: x = double(m_value.GetInt32()); break;
    case DataModel::TypeInt64: x = double(m_value.GetInt64()); break;
    case DataModel::TypeUInt8:
    case DataModel::TypeUInt32: x = double(m_value.GetUInt32()); break;
    case DataModel::TypeUInt16: x = double(m_value.GetUInt16()); break;
    case DataModel::TypeUInt64: x = double(m_value.GetUInt64()); break;
    case DataModel::TypeFloat: x = double(m_value.GetFloat()); break;
    default: x = m_value.GetDouble(); break;
  }
  SetSlotValue(slot, x);
}

double TagSeries::GetSlotValue(std::uint32_t slot) const {
  ScopedLock lock(&m_lock);
  return m_column ? m_column->GetValue(slot) : 0.0;
}

double TimeStampSeries::GetValue(std::uint32_t i) const {
  // Ages past the recorded count give 0 here, whereas TagSeries::GetValue does not look at the
  // count.
  if (i >= GetCount()) return 0.0;
  const std::uint32_t slot = ToSlot(i);
  return double(std::int64_t(m_viewer ? m_block->GetViewerTime(slot) : m_block->GetTime(slot)));
}

std::uint32_t TimeStampSeries::GetCount() const { return m_viewer ? m_block->GetViewerCount() : m_block->GetCount(); }

bool TimeStampSeries::IsMarked(std::uint32_t i) const { return !m_viewer && m_block->IsMarked(ToSlot(i)); }

void TimeStampSeries::GetValues(std::uint32_t first, std::uint32_t count, double* values) const {
  if (m_viewer) {
    // Goes one by one through GetValue, so each index is checked against the count; for the live
    // ring the block fills the whole range in one call.
    GraphDataSeries::GetValues(first, count, values);
    return;
  }
  m_block->GetTimesNewestFirst(first, count, values);
}

void TimeStampSeries::GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const {
  if (m_viewer) {
    std::fill(marks, marks + count, 0);
    return;
  }
  m_block->GetMarksNewestFirst(first, count, marks);
}

}  // namespace Trend
