// Log statements. A statement formats its message only when log output is
// open, the reporting level admits its level and its channel passes the
// white list; otherwise it costs one flag test, one level read and at most
// one filter call:
//
//   KPN_LOG(kq::Logger::Log::Info, "Screen") << "loaded " << id << "\n";
//
// Every message brings its own line end.
#pragma once

#include "platform/logger/Logger.h"

#include <string>

namespace KPN {
namespace Utility {

typedef kq::Logger::Logger<kq::Logger::OutputPolicy::Dynamic, kq::Logger::TimeFormatPolicy::HighResTicks> LogLine;

// True while the logger module's output is open.
bool IsLogOutputOpen();

// The three checks of a log statement, in their order: output open, level
// admitted, channel white-listed.
bool IsLogEnabled(kq::Logger::Log::Level_t level, const char* channel);
inline bool IsLogEnabled(kq::Logger::Log::Level_t level, const std::string& channel) {
  return IsLogEnabled(level, channel.c_str());
}

}  // namespace Utility
}  // namespace KPN

#define KPN_LOG(level, channel)                            \
  if (!::KPN::Utility::IsLogEnabled((level), (channel))) { \
  } else                                                   \
    ::KPN::Utility::LogLine().Get((level), std::string(channel))
