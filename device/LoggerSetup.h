// Connects the runtime to the logger module (output file, reporting level,
// channel white list, the version line at the top of every log) and the two
// start-up checks that stop a start: the operating-system image version and
// the power-fail flag of the board.
#pragma once

#include <string>

#include "platform/logger/Level.h"

namespace KPN {
namespace Utility {

void OpenLogOutput(const std::string& path);
void CloseLogOutput();
// 0..8 as a level; anything else throws std::runtime_error "ToKDXLogLevel".
kq::Logger::Log::Level_t ToKDXLogLevel(int level);
void SetReportingLevel(int level);
// Comma-separated channel names, each trimmed of blanks; empty pieces
// between two commas are dropped.
void AddWhiteListFilters(const std::string& channels);
void LogVersion();
std::string GetOSVersion();
std::string GetOSVersionText();
bool IsOSVersionSufficient();
void CheckOSVersion();
void CheckPowerFail();

// Made by the boot when logging is asked for; closes the output when it
// goes. An unknown level text ends the start with ShutDownError.
class LoggerSetup {
 public:
  LoggerSetup(const std::string& path, const std::string& level, const std::string& filters);
  ~LoggerSetup();
  LoggerSetup(const LoggerSetup&) = delete;
  LoggerSetup& operator=(const LoggerSetup&) = delete;

  // "Error" .. "Debug4" as 0..8; -1 for any other text.
  static int ParseLevel(const std::string& text);
};

}  // namespace Utility
}  // namespace KPN
