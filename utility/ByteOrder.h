// Conversions between host byte order and network (big-endian) order.
#pragma once

#include <cstdint>

namespace KPN {
namespace Utility {

uint16_t HostToNetwork16(uint16_t value);
uint16_t NetworkToHost16(uint16_t value);
uint32_t HostToNetwork32(uint32_t value);
uint32_t NetworkToHost32(uint32_t value);
uint64_t HostToNetwork64(uint64_t value);
uint64_t NetworkToHost64(uint64_t value);

}  // namespace Utility
}  // namespace KPN
