/*
 * Measures time as differences of a monotonic counter.
 */
#include "utility/StopWatch.h"

#include "platform/wince/SysInfo.h"

namespace KPN {
namespace Utility {

StopWatch::StopWatch()
    : start_(0), current_(0), accumulated_(0), frequency_(wince::GetMonotonicFrequency()) {
  start_ = wince::GetMonotonicCounter();
}

void StopWatch::Start() { start_ = wince::GetMonotonicCounter(); }

void StopWatch::Stop() {
  current_ = wince::GetMonotonicCounter();
  // Call Start before each Stop: start_ stays as it is, so a second Stop would add the same
  // interval again.
  accumulated_ += current_ - start_;
}

double StopWatch::GetElapsedMs() const {
  if (frequency_ == 0) return -1.0;
  const uint64_t now = wince::GetMonotonicCounter();
  // At 1000000 counts per second, 5000 counts give 5.0 ms.
  return double(now - start_) / double(frequency_) * 1000.0;
}

}  // namespace Utility
}  // namespace KPN
