/*
 * Answers id and data lookups from the value store, with GetData going through the virtual
 * GetValue.
 */
#include "tags/rpc/IDMapper.h"

#include "tags/store/ValueManager.h"

#include "project/values/Value.h"

namespace Tag {
namespace Rpc {

// Taken once, so the store must exist before the mapper and outlive it.
IDMapper::IDMapper() : m_store(ValueManager::Instance()) {}

std::pair<bool, std::uint32_t> IDMapper::GetTagId(const DataModel::DataAbs* data) const {
  return m_store->GetTagId(data);
}

DataModel::DataAbs* IDMapper::GetData(std::uint32_t tagId) const {
  Value* value = GetValue(tagId);
  return value ? value->GetData() : nullptr;
}

Value* IDMapper::GetValue(std::uint32_t tagId) const { return m_store->GetValue(tagId); }

}  // namespace Rpc
}  // namespace Tag
