#include "platform/comm/DataModel/BufferSize.h"

namespace DataModel {
namespace detail {

std::size_t GetBufferSize(const Duration&) { return sizeof(Duration) * 8; }

std::size_t GetBufferSize(const String& text) { return std::size_t(text.GetCapacity()) * 8; }

}  // namespace detail
}  // namespace DataModel
