// Maps the data objects of a process to the tag ids that name the same tag
// in both processes. The tag services implement it.
#pragma once

#include "platform/comm/DataModel/DataAbs.h"

#include <cstdint>

namespace CommEmulQ2Q {
namespace Rpc {

class TagIdMapperAbs {
 public:
  virtual ~TagIdMapperAbs() {}
  // False when the data object has no tag id.
  virtual bool GetTagId(const DataModel::DataAbs* data, uint32_t& tagId) const = 0;
  // Null when the tag id names no data object.
  virtual DataModel::DataAbs* GetData(uint32_t tagId) const = 0;
};

}  // namespace Rpc
}  // namespace CommEmulQ2Q
