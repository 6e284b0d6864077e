#include "utility/ByteOrder.h"

#include <arpa/inet.h>

namespace KPN {
namespace Utility {

uint16_t HostToNetwork16(uint16_t value) { return htons(value); }
uint16_t NetworkToHost16(uint16_t value) { return ntohs(value); }
uint32_t HostToNetwork32(uint32_t value) { return htonl(value); }
uint32_t NetworkToHost32(uint32_t value) { return ntohl(value); }

uint64_t HostToNetwork64(uint64_t value) {
  if (htonl(1) == 1) return value;
  return (uint64_t(htonl(uint32_t(value))) << 32) | htonl(uint32_t(value >> 32));
}

uint64_t NetworkToHost64(uint64_t value) { return HostToNetwork64(value); }

}  // namespace Utility
}  // namespace KPN
