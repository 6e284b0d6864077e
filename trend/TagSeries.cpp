#include "trend/TagSeries.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"
#include "trend/GraphBlock.h"
#include "trend/GraphSharedMemory.h"
#include "utility/ScopedLock.h"

#include <limits>

namespace Trend {

using KPN::Utility::ScopedLock;

void GraphDataSeries::GetRange1(double& min, double& max) const
{
    min = -std::numeric_limits<double>::max();
    max = std::numeric_limits<double>::max();
}

void GraphDataSeries::GetRange2(double& min, double& max) const { GraphDataSeries::GetRange1(min, max); }

std::uint32_t GraphDataSeries::Newest() const
{
    if (!viewer_) return block_->GetNewestIndex();
    const std::uint32_t w = block_->GetViewerWritePosition();
    return (w == 0 ? capacity_ : w) - 1;
}

void GraphDataSeries::GetValues(std::uint32_t first, std::uint32_t count, double* values) const
{
    for (std::uint32_t k = 0; k < count; ++k)
        values[k] = GetValue(first + k);
}

void GraphDataSeries::GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const
{
    for (std::uint32_t k = 0; k < count; ++k)
        marks[k] = IsMarked(first + k);
}

std::uint32_t GraphDataSeries::ToSlot(std::uint32_t i) const
{
    if (!block_) return i;
    const std::int64_t slot = std::int64_t(Newest()) - std::int64_t(i);
    return std::uint32_t(slot < 0 ? slot + capacity_ : slot);
}

TagSeries::TagSeries(GraphBlock& block, std::uint32_t capacity, bool viewer, std::uint32_t tagId,
                     std::uint32_t nameId, Value& value)
    : GraphDataSeries(capacity, block, viewer), tagId_(tagId), nameId_(nameId), value_(value)
{
    InitializeCriticalSection(&lock_);
    const DataModel::DataAbs* data = value_.GetData();
    valued_ = !data || value_.GetCommunicationIndex() == Value::NoCommunication || value_.IsInternal() ||
              value_.IsSystemValue();
    if (data) storesAtStart_ = data->GetReadStamp();
}

bool TagSeries::HasHadValue() const
{
    // Every store of the datum, from the PLC or the runtime, moves its
    // stamp; the stamp wraps only after many thousands of stores, far more
    // than happen between two samples.
    if (!valued_) valued_ = value_.GetData()->GetReadStamp() != storesAtStart_;
    return valued_;
}

TagSeries::~TagSeries() { DeleteCriticalSection(&lock_); }

std::unique_ptr<TagSeries> TagSeries::MakeLive(GraphBlock& block, std::uint32_t capacity, std::uint32_t tagId,
                                                std::uint32_t nameId, Value& value, SharedColumnAbs& column)
{
    std::unique_ptr<TagSeries> s(new TagSeries(block, capacity, false, tagId, nameId, value));
    s->column_ = &column;
    return s;
}

std::unique_ptr<TagSeries> TagSeries::MakeViewer(GraphBlock& block, std::uint32_t capacity, std::uint32_t tagId,
                                                  std::uint32_t nameId, Value& value, bool onDemand)
{
    std::unique_ptr<TagSeries> s(new TagSeries(block, capacity, true, tagId, nameId, value));
    // Throws for the types a recorder cannot keep.
    MakeSharedColumn(value.GetDataType(), nullptr, 0, true);
    if (!onDemand) s->Allocate();
    return s;
}

void TagSeries::Allocate()
{
    if (!viewer_ || ownColumn_) return;
    // A viewer keeps a bool as a signed byte, truncating like the integers.
    const int code = value_.GetDataType() == 2 ? 3 : value_.GetDataType();
    buffer_.assign(4 + ElementSizeOf(code) * capacity_, 0);
    ownColumn_ = MakeSharedColumn(code, buffer_.data(), capacity_, false);
    column_ = ownColumn_.get();
}

bool TagSeries::IsAllocated() const { return column_ != nullptr; }

double TagSeries::GetValue(std::uint32_t i) const
{
    ScopedLock lock(&lock_);
    if (!column_) return 0.0;
    return column_->GetValue(ToSlot(i));
}

void TagSeries::GetRange1(double& min, double& max) const
{
    if (value_.GetDataType() == 2) {
        min = 0.0;
        max = 1.0;
        return;
    }
    GraphDataSeries::GetRange1(min, max);
}

void TagSeries::GetRange2(double& min, double& max) const { GetRange1(min, max); }

std::uint32_t TagSeries::GetCount() const { return viewer_ ? block_->GetViewerCount() : block_->GetCount(); }

bool TagSeries::IsMarked(std::uint32_t i) const { return !viewer_ && block_->IsMarked(ToSlot(i)); }

void TagSeries::GetValues(std::uint32_t first, std::uint32_t count, double* values) const
{
    ScopedLock lock(&lock_);
    if (!column_) {
        std::fill(values, values + count, 0.0);
        return;
    }
    // The newest slot is read once: samples taken meanwhile move the ring,
    // and all of these belong to one moment.
    const std::int64_t newest = Newest();
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::int64_t slot = newest - std::int64_t(first + k);
        values[k] = column_->GetValue(std::uint32_t(slot < 0 ? slot + capacity_ : slot));
    }
}

void TagSeries::GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const
{
    if (viewer_) {
        std::fill(marks, marks + count, 0);
        return;
    }
    block_->GetMarksNewestFirst(first, count, marks);
}

void TagSeries::SetSlotValue(std::uint32_t slot, double x)
{
    ScopedLock lock(&lock_);
    if (!column_) Allocate();
    column_->SetValue(x, slot);
}

void TagSeries::SampleInto(std::uint32_t slot)
{
    double x;
    switch (value_.GetDataType()) {
    case 2: x = value_.GetBool() ? 1.0 : 0.0; break;
    case 3: case 4: case 5: x = double(value_.GetInt32()); break;
    case 6: x = double(value_.GetInt64()); break;
    case 7: case 9: x = double(value_.GetUInt32()); break;
    case 8: x = double(value_.GetUInt16()); break;
    case 10: x = double(value_.GetUInt64()); break;
    case 11: x = double(value_.GetFloat()); break;
    default: x = value_.GetDouble(); break;
    }
    SetSlotValue(slot, x);
}

double TagSeries::GetSlotValue(std::uint32_t slot) const
{
    ScopedLock lock(&lock_);
    return column_ ? column_->GetValue(slot) : 0.0;
}

double TimeStampSeries::GetValue(std::uint32_t i) const
{
    if (i >= GetCount()) return 0.0;
    const std::uint32_t slot = ToSlot(i);
    return double(std::int64_t(viewer_ ? block_->GetViewerTime(slot) : block_->GetTime(slot)));
}

std::uint32_t TimeStampSeries::GetCount() const { return viewer_ ? block_->GetViewerCount() : block_->GetCount(); }

bool TimeStampSeries::IsMarked(std::uint32_t i) const { return !viewer_ && block_->IsMarked(ToSlot(i)); }

void TimeStampSeries::GetValues(std::uint32_t first, std::uint32_t count, double* values) const
{
    if (viewer_) {
        GraphDataSeries::GetValues(first, count, values);
        return;
    }
    block_->GetTimesNewestFirst(first, count, values);
}

void TimeStampSeries::GetMarks(std::uint32_t first, std::uint32_t count, unsigned char* marks) const
{
    if (viewer_) {
        std::fill(marks, marks + count, 0);
        return;
    }
    block_->GetMarksNewestFirst(first, count, marks);
}

}  // namespace Trend
