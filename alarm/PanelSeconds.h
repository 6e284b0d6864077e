// The panel clock in the linear seconds of alarm entries. Turning the clock
// into local calendar time costs more than storing an alarm, so the answer
// is kept for the second of the panel clock (UTC, with the offset a clock
// setting gives) it was worked out in; a burst of alarms pays for it once.
#pragma once

#include <cstdint>

namespace Alarm {

class PanelSeconds {
 public:
  std::uint32_t operator()() const;

 private:
  mutable std::uint64_t m_second = ~std::uint64_t(0);
  mutable std::uint32_t m_linear = 0;
};

}  // namespace Alarm
