/*
 * Translates the message level into the logger's and writes the text, leaving out id and action.
 */
#include "sysmsg/SystemMessageToLogger.h"

#include "utility/Log.h"

#include <stdexcept>

namespace SystemMessage {

namespace {

kq::Logger::Log::Level_t LogLevel(Level level) {
  switch (level) {
    case LevelInfo: return kq::Logger::Log::Info;
    case LevelWarning: return kq::Logger::Log::Warning;
    case LevelError: return kq::Logger::Log::Error;
  }
  // Reached when a number cast to Level, such as 3, matches no case.
  throw std::logic_error("System message level not supported");
}

}  // namespace

void SystemMessageToLogger::Notify(ID, const std::string& text, Level level, Action) {
  KPN_LOG(LogLevel(level), "SysMsg") << text << "\n";
}

}  // namespace SystemMessage
