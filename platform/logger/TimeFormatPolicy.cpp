#include "platform/logger/TimeFormatPolicy.h"

#include <iomanip>
#include <sstream>

namespace kq {
namespace Logger {
namespace TimeFormatPolicy {

kq::Logger::StopWatch HighResTicks::m_SW;

std::string HighResTicks::Format(double milliseconds) {
  std::ostringstream stamp;
  stamp << "[" << std::fixed << std::setprecision(0) << milliseconds << "] ";
  return stamp.str();
}

std::string HighResTicks::Now() { return Format(m_SW.GetElapsedMs()); }

}  // namespace TimeFormatPolicy
}  // namespace Logger
}  // namespace kq
