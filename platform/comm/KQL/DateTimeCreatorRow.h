// Whether a communication exchanges date/time tags, and of how many
// elements (0: any).
#pragma once

#include <cstdint>

namespace KQL {

struct DateTimeCreatorRow {
  std::uint8_t enabled = 0;
  std::uint32_t elementCount = 0;
};

}  // namespace KQL
