// The data objects of one transfer, in the caller's order.
#pragma once

#include "platform/comm/DataModel/DataAbs.h"

#include <vector>

namespace kq {
namespace Core {

typedef std::vector<DataModel::DataAbs*> DataList;

}  // namespace Core
}  // namespace kq
