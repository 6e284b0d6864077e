// High-resolution stop watch on the monotonic counter; also the time source
// of every log line.
#pragma once

#include <cstdint>

namespace KPN {
namespace Utility {

class StopWatch {
 public:
  // A new stop watch is running from its construction.
  StopWatch();

  void Start();
  // Adds the interval since the last Start to the accumulated count.
  void Stop();

  // Milliseconds from the last Start to now; -1.0 when the counter has no
  // frequency. Leaves the object unchanged.
  double GetElapsedMs() const;

  uint64_t GetStart() const { return start_; }
  uint64_t GetCurrent() const { return current_; }
  uint64_t GetAccumulated() const { return accumulated_; }
  uint64_t GetFrequency() const { return frequency_; }

 private:
  uint64_t start_;
  uint64_t current_;
  uint64_t accumulated_;
  uint64_t frequency_;
};

}  // namespace Utility
}  // namespace KPN
