#pragma once
// The slots of one bucket of the value store: one optional owner reference per
// tag id of a contiguous range, sized once when the bucket is made.

#include "project/values/OptionalOwner.h"
#include "project/values/Value.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DataModel {
class DataAbs;
}

class ValueBucket {
 public:
  ValueBucket(std::uint32_t firstId, std::size_t count) : m_firstId(firstId), m_slots(count) {}

  std::uint32_t GetFirstId() const { return m_firstId; }
  std::size_t GetCount() const { return m_slots.size(); }
  bool Covers(std::uint32_t tagId) const { return tagId >= m_firstId && tagId - m_firstId < m_slots.size(); }

  // The value of the slot, or null for an empty slot or an index past the end.
  Value* GetSlot(std::size_t index) const { return index < m_slots.size() ? m_slots[index].Get() : nullptr; }
  // Replaces the slot (deleting a value it owned). An index past the end
  // deletes an owned offered value and returns false. The caller's
  // reference is left empty in both cases.
  bool SetSlot(std::size_t index, KPN::Utility::OptionalOwner<Value>&& value);
  // The first value, in slot order, whose data object is data; or null.
  Value* FindByData(const DataModel::DataAbs* data) const;

 private:
  std::uint32_t m_firstId;
  std::vector<KPN::Utility::OptionalOwner<Value>> m_slots;
};
