// One log line under construction. A log statement makes one object on its
// stack, fills the stream that Get returns, and the destructor hands the
// finished line to the output policy. The object does no filtering: callers
// check the output, the level and the channel first (see utility/Log.h).
#pragma once

#include "platform/logger/Filter.h"
#include "platform/logger/Level.h"
#include "platform/logger/OutputPolicy.h"
#include "platform/logger/TimeFormatPolicy.h"

#include <atomic>
#include <sstream>
#include <string>

namespace kq {
namespace Logger {

template <class OutputPolicyT, class TimeFormatPolicyT>
class Logger {
 public:
  Logger() : m_level(Log::Error), m_text(), m_os(std::ios_base::out) {}
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  ~Logger() { OutputPolicyT::Output(m_os.str()); }

  // Writes the prefix "[ms] " + level text + "[" + channel + "]: " and
  // returns the stream that takes the message.
  std::ostringstream& Get(Log::Level_t level, const std::string& channel) {
    m_level = level;
    const std::string levelText = LevelToString(level);
    m_os << TimeFormatPolicyT::Now() << levelText << "[" << channel << "]: ";
    return m_os;
  }

  static Log::Level_t GetReportingLevel() { return m_ReportingLevel.load(std::memory_order_relaxed); }
  static void SetReportingLevel(Log::Level_t level) { m_ReportingLevel.store(level); }

  static inline std::atomic<Log::Level_t> m_ReportingLevel{Log::Info};

 private:
  Log::Level_t m_level;
  std::string m_text;
  std::ostringstream m_os;
};

}  // namespace Logger
}  // namespace kq
