#include "platform/logger/Level.h"

#include <strings.h>

namespace kq {
namespace Logger {

namespace {
const char* const kLevelTexts[] = {"Error", "Warning", "Info", "Test", "Debug", "Debug1", "Debug2", "Debug3", "Debug4"};
constexpr int kLevelCount = sizeof(kLevelTexts) / sizeof(kLevelTexts[0]);
}  // namespace

std::string LevelToString(Log::Level_t level) {
  const int value = static_cast<int>(level);
  if (value >= 0 && value < kLevelCount) return kLevelTexts[value];
  return "Level" + std::to_string(value);
}

bool LevelFromString(const std::string& text, Log::Level_t& level) {
  for (int i = 0; i < kLevelCount; ++i) {
    if (strcasecmp(text.c_str(), kLevelTexts[i]) == 0) {
      level = static_cast<Log::Level_t>(i);
      return true;
    }
  }
  return false;
}

}  // namespace Logger
}  // namespace kq
