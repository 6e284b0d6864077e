// The timestamp of a log line: milliseconds since the logger started, from
// one process-wide high-resolution stop watch.
#pragma once

#include "platform/logger/StopWatch.h"

#include <string>

namespace kq {
namespace Logger {
namespace TimeFormatPolicy {

class HighResTicks {
 public:
  static StopWatch m_SW;

  // "[" + milliseconds rounded to a whole number + "] ".
  static std::string Format(double milliseconds);
  // The stamp of now: Format(m_SW.GetElapsedMs()).
  static std::string Now();
};

}  // namespace TimeFormatPolicy
}  // namespace Logger
}  // namespace kq
