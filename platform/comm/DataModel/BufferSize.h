// Buffer sizes, in bits, of the datum types whose size is not fixed by
// their C++ type.
#pragma once

#include "platform/comm/DataModel/Duration.h"
#include "platform/comm/DataModel/String.h"

#include <cstddef>

namespace DataModel {
namespace detail {

// A duration travels as its 16 bytes.
std::size_t GetBufferSize(const Duration& duration);
// A string takes its capacity, which is counted in bytes of its encoding.
std::size_t GetBufferSize(const String& text);

}  // namespace detail
}  // namespace DataModel
