#pragma once
// Maps between tag ids and the tags' data objects through the process-wide
// tag value store, for the tag traffic between runtime processes.

#include <cstdint>
#include <utility>

class Value;
class ValueManager;

namespace DataModel {
class DataAbs;
}

namespace Tag {
namespace Rpc {

class IDMapper {
 public:
  IDMapper();
  virtual ~IDMapper() = default;

  // {found, id}; {false, 0xFFFFFFFF} for a data object of no tag.
  virtual std::pair<bool, std::uint32_t> GetTagId(const DataModel::DataAbs* data) const;
  // Null for an id without a value.
  virtual DataModel::DataAbs* GetData(std::uint32_t tagId) const;
  virtual Value* GetValue(std::uint32_t tagId) const;

 private:
  ValueManager* m_store;
};

}  // namespace Rpc
}  // namespace Tag
