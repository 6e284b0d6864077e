/*
 * Numbers graph data objects atomically across threads, wrapping from 65535 to 0.
 */
#include "trend/GraphData.h"

#include <atomic>

namespace Trend {

std::uint16_t GraphData::NextSerial() {
  static std::atomic<std::uint16_t> counter{0};
  return counter++;
}

}  // namespace Trend
