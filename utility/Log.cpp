#include "utility/Log.h"

namespace KPN {
namespace Utility {

bool IsLogOutputOpen() { return kq::Logger::OutputPolicy::Dynamic::IsOpen(); }

bool IsLogEnabled(kq::Logger::Log::Level_t level, const char* channel) {
  if (!IsLogOutputOpen()) return false;
  if (LogLine::GetReportingLevel() < level) return false;
  return kq::Logger::Filter::HasWhiteListFilter(channel);
}

}  // namespace Utility
}  // namespace KPN
