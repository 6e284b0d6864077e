/*
 * Opens the log with its level and channel white list for as long as a LoggerSetup object lives,
 * and refuses a start on an old operating-system image or a set power-fail flag. The constructor
 * uses the free functions in a fixed order: output, level, filters. The output opens at Debug1,
 * and the requested level replaces that afterwards. The version functions all go through
 * GetOSVersion, which asks the board anew on each call; the start-up checks report a refusal by
 * throwing std::runtime_error.
 */
#include "device/LoggerSetup.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "device/Hwapi.h"
#include "platform/logger/Filter.h"
#include "platform/logger/OutputPolicy.h"
#include "platform/logger/TimeFormatPolicy.h"
#include "utility/Log.h"
#include "utility/ShutDownError.h"
#include "utility/VersionInfo.h"

namespace KPN {
namespace Utility {

namespace {

std::string& OutputPath() {
  static std::string path;
  return path;
}

// The number the text starts with (as atoi reads it) and the rest of the
// text after the first "."; the whole text again when it has no ".".
int TakeComponent(std::string& text) {
  // "3.8.0" gives 3 and leaves "8.0". Without a dot, npos makes substr take the whole text, and
  // the text stays as it was.
  const size_t dot = text.find('.');
  const int value = std::atoi(text.substr(0, dot).c_str());
  if (dot != std::string::npos) text = text.substr(dot + 1);
  return value;
}

// The order must match the level numbers, because LoggerSetup turns the index found by ParseLevel
// into a Level_t by a plain cast.
const char* const kLevelNames[9] = {"Error",  "Warning", "Info",   "Test",  "Debug",
                                    "Debug1", "Debug2",  "Debug3", "Debug4"};

}  // namespace

void OpenLogOutput(const std::string& path) {
  OutputPath() = path;
  if (path.empty()) return;
  kq::Logger::OutputPolicy::Dynamic::Set(path);
  // Set before LogVersion, which writes nothing when the level is below Info.
  LogLine::SetReportingLevel(kq::Logger::Log::Debug1);
  LogVersion();
}

void CloseLogOutput() { kq::Logger::OutputPolicy::Dynamic::Close(); }

kq::Logger::Log::Level_t ToKDXLogLevel(int level) {
  if (level < 0 || level > 8) throw std::runtime_error("ToKDXLogLevel");
  return static_cast<kq::Logger::Log::Level_t>(level);
}

void SetReportingLevel(int level) { LogLine::SetReportingLevel(ToKDXLogLevel(level)); }

void AddWhiteListFilters(const std::string& channels) {
  size_t start = 0;
  while (start <= channels.size()) {
    // "Net, IO" adds "Net" and "IO". The last piece has no comma and ends at size(), so start
    // becomes size() + 1 and the loop ends.
    size_t comma = channels.find(',', start);
    if (comma == std::string::npos) comma = channels.size();
    std::string piece = channels.substr(start, comma - start);
    if (!piece.empty()) {
      const size_t first = piece.find_first_not_of(' ');
      const size_t last = piece.find_last_not_of(' ');
      piece = first == std::string::npos ? std::string() : piece.substr(first, last - first + 1);
      kq::Logger::Filter::AddWhiteListFilter(piece.c_str());
    }
    start = comma + 1;
  }
}

void LogVersion() {
  if (!IsLogOutputOpen() || LogLine::GetReportingLevel() < kq::Logger::Log::Info) return;
  // The version line carries no channel: only the time and the level.
  kq::Logger::OutputPolicy::Dynamic::Output(kq::Logger::TimeFormatPolicy::HighResTicks::Now() +
                                            kq::Logger::LevelToString(kq::Logger::Log::Info) +
                                            ": KDX version: " + VersionInfo::kRuntimeVersionText + "\n");
}

std::string GetOSVersion() {
  char buffer[50] = {0};
  if (HWAPI_BoardGetInfoString(6, buffer, sizeof(buffer), nullptr) != HWAPI_Success)
    throw std::runtime_error("OS version verification error. Cannot determine OS version.");
  return std::string(buffer);
}

std::string GetOSVersionText() {
  const std::string version = GetOSVersion();
  // Keeps the text up to the first blank, or all of it when there is none.
  return version.substr(0, version.find(' '));
}

bool IsOSVersionSufficient() {
  std::string v = GetOSVersion();
  const int major = TakeComponent(v);
  // Parts are compared as numbers, not as text: "3.10.1" passes with minor 10, while "3.7.9" fails
  // at minor 7.
  if (major < 3) return false;
  if (major > 3) return true;
  const int minor = TakeComponent(v);
  if (minor < 8) return false;
  if (minor > 8) return true;
  TakeComponent(v);
  return true;
}

void CheckOSVersion() {
  if (!IsOSVersionSufficient())
    throw std::runtime_error("The OS version running on this device is outdated (version " + GetOSVersionText() +
                             "). Please install at least version 3.8.0");
}

void CheckPowerFail() {
  uint8_t flag = 0;
  // A status that cannot be read does not stop the start; only a flag read as non-zero does.
  if (HWAPI_BoardGetStatus(0, &flag) == HWAPI_Success && flag != 0)
    throw std::runtime_error("Startup after power fail denied. Please reboot the panel.");
}

int LoggerSetup::ParseLevel(const std::string& text) {
  for (int i = 0; i < 9; ++i)
    if (text == kLevelNames[i]) return i;
  return -1;
}

LoggerSetup::LoggerSetup(const std::string& path, const std::string& level, const std::string& filters) {
  OpenLogOutput(path);
  const int number = ParseLevel(level);
  if (number < 0) {
    // No destructor runs for an object whose constructor throws, so the output has to be closed
    // here.
    CloseLogOutput();
    throw ShutDownError("Log level '" + level +
                        "' is invalid. Available levels are Error, Warning, Info, Test, Debug, Debug1, Debug2, "
                        "Debug3, Debug4");
  }
  SetReportingLevel(number);
  AddWhiteListFilters(filters);
}

LoggerSetup::~LoggerSetup() { CloseLogOutput(); }

}  // namespace Utility
}  // namespace KPN
