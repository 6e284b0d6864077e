// The logger's high-resolution stop watch over the performance counter, the
// time source of every log line. It has the interface of the runtime's
// KPN::Utility::StopWatch, which lives above this module.
#pragma once

#include <cstdint>

namespace kq {
namespace Logger {

class StopWatch {
 public:
  // Reads the frequency and starts the watch.
  StopWatch();
  // A watch with a given start count and frequency, for callers that bring
  // their own counter readings.
  StopWatch(uint64_t start, uint64_t frequency);

  // Restarts the interval at the current counter value.
  void Start();
  // Ends the interval and adds it to the accumulated count.
  void Stop();
  // Milliseconds from the start count to now; -1.0 when the frequency is 0.
  double GetElapsedMs() const;

  uint64_t GetStart() const { return m_start; }
  uint64_t GetCurrent() const { return m_current; }
  uint64_t GetAccumulated() const { return m_accumulated; }
  uint64_t GetFrequency() const { return m_frequency; }

 private:
  uint64_t m_start;
  uint64_t m_current;
  uint64_t m_accumulated;
  uint64_t m_frequency;
};

}  // namespace Logger
}  // namespace kq
