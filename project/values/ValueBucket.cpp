#include "project/values/ValueBucket.h"

bool ValueBucket::SetSlot(std::size_t index, KPN::Utility::OptionalOwner<Value>&& value)
{
    if (index >= slots_.size()) {
        value.Reset();
        return false;
    }
    slots_[index] = std::move(value);
    return true;
}

Value* ValueBucket::FindByData(const DataModel::DataAbs* data) const
{
    for (const auto& slot : slots_) {
        const Value* value = slot.Get();
        if (value && static_cast<const Value*>(value)->GetData() == data)
            return slot.Get();
    }
    return nullptr;
}
