// The log levels, ordered by verbosity, and their texts in a log line.
#pragma once

#include <cstdint>
#include <string>

namespace kq {
namespace Logger {
namespace Log {

enum Level_t : int32_t {
  Error = 0,
  Warning = 1,
  Info = 2,
  Test = 3,
  Debug = 4,
  Debug1 = 5,
  Debug2 = 6,
  Debug3 = 7,
  Debug4 = 8
};

}  // namespace Log

// "Error", "Warning", "Info", "Test", "Debug", "Debug1" .. "Debug4";
// "Level<n>" for a value outside the enumeration.
std::string LevelToString(Log::Level_t level);

// The inverse of LevelToString, ignoring case; false for an unknown text.
bool LevelFromString(const std::string& text, Log::Level_t& level);

}  // namespace Logger
}  // namespace kq
