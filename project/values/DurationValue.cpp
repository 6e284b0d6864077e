#include "project/values/DurationValue.h"

#include <ostream>

DurationValue::DurationValue(std::uint32_t word, std::int64_t initialMs)
    : data_(new DataModel::Data<DataModel::Duration>(DataModel::Duration(initialMs, word))), initial_(initialMs)
{
}

boost::movelib::unique_ptr<Value> DurationValue::Clone() const
{
    const DataModel::Duration current = data_->GetValue();
    boost::movelib::unique_ptr<Value> clone(new DurationValue(current.kind, current.milliseconds));
    clone->SetInternal(true);
    return clone;
}

void DurationValue::Print(std::ostream& out) const { out << LoadValue() << " ms"; }

bool DurationValue::StoreValue(const std::int64_t& ms)
{
    std::lock_guard<DataModel::DataLock> lock(data_->GetLock());
    DataModel::Duration next = data_->GetValue();
    next.milliseconds = ms;
    return data_->SetValue(next);
}
