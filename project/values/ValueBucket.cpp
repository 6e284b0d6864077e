/*
 * Slots are addressed by position in the bucket, not by tag id, and the search by data object
 * walks them in order, passing over empty ones.
 */
#include "project/values/ValueBucket.h"

bool ValueBucket::SetSlot(std::size_t index, KPN::Utility::OptionalOwner<Value>&& value) {
  if (index >= m_slots.size()) {
    value.Reset();
    return false;
  }
  m_slots[index] = std::move(value);
  return true;
}

Value* ValueBucket::FindByData(const DataModel::DataAbs* data) const {
  for (const auto& slot : m_slots) {
    const Value* value = slot.Get();
    if (value && static_cast<const Value*>(value)->GetData() == data) return slot.Get();
  }
  return nullptr;
}
