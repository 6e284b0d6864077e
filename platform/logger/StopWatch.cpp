#include "platform/logger/StopWatch.h"

#include "platform/wince/Time.h"

namespace kq {
namespace Logger {

namespace {
uint64_t Counter() {
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return static_cast<uint64_t>(value.QuadPart);
}
}  // namespace

StopWatch::StopWatch() : m_start(0), m_current(0), m_accumulated(0), m_frequency(0) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  m_frequency = static_cast<uint64_t>(frequency.QuadPart);
  m_start = Counter();
}

StopWatch::StopWatch(uint64_t start, uint64_t frequency)
    : m_start(start), m_current(0), m_accumulated(0), m_frequency(frequency) {}

void StopWatch::Start() { m_start = Counter(); }

void StopWatch::Stop() {
  m_current = Counter();
  m_accumulated += m_current - m_start;
}

double StopWatch::GetElapsedMs() const {
  if (m_frequency == 0) return -1.0;
  return static_cast<double>(Counter() - m_start) / static_cast<double>(m_frequency) * 1000.0;
}

}  // namespace Logger
}  // namespace kq
