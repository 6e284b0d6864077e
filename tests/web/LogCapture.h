// Keeps every log line written while it exists (from any thread), with the
// reporting level at Debug; output is closed again at the end.
#pragma once

#include "platform/logger/OutputPolicy.h"
#include "utility/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace WebTest {

class LogCapture {
 public:
  LogCapture() {
    KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Debug);
    kq::Logger::OutputPolicy::Dynamic::SetSink([this](const std::string& line) {
      std::lock_guard<std::mutex> guard(m_lock);
      m_lines.push_back(line);
    });
  }
  ~LogCapture() {
    kq::Logger::OutputPolicy::Dynamic::Close();
    KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Info);
  }
  // Lines that contain the text.
  std::vector<std::string> Matching(const std::string& text) const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> found;
    for (const std::string& line : m_lines)
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }
  bool Has(const std::string& text) const { return !Matching(text).empty(); }

 private:
  mutable std::mutex m_lock;
  std::vector<std::string> m_lines;
};

}  // namespace WebTest
