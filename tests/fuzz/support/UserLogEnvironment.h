#pragma once

#include "userlog/EnvironmentAbs.h"
#include "utility/ClockTime.h"

#include <string>
#include <vector>

namespace FuzzSupport {

// A project "line4" with the user log on in <root>log/, on 5 March 2024:
// the log file of the day is "LINE4_2024-03-05_000.csv".
class UserLogEnvironment : public UL::EnvironmentAbs {
 public:
  // root: the base directory, with a trailing slash.
  explicit UserLogEnvironment(const std::string& root) : m_root(root) {}
  bool IsUserLogConfigured() const override { return true; }
  bool IsUserLogNewFilePerDay() const override { return true; }
  bool IsUserLogSystemMessages() const override { return true; }
  uint16_t GetUserLogMaxRecords() const override { return 100; }
  uint16_t GetUserLogMaxFiles() const override { return 10; }
  uint16_t GetUserLogFreeSpaceMB() const override { return 0; }
  std::string GetUserLogDirectoryText() const override { return "log"; }
  std::string GetProjectDirectory() const override { return m_root + "project/"; }
  std::string GetProjectName() const override { return "line4"; }
  std::string GetBaseDirectory() const override { return m_root; }
  bool AreRootedPathsRelative() const override { return false; }
  bool IsForbiddenBootDevicePath(const std::string&) const override { return false; }
  std::string GetTagName(const Value&) const override { return std::string(); }
  bool GetDisplayFormat(const Value&, uint16_t&, uint8_t&) const override { return false; }
  const ConversionTable* GetConversionTable() const override { return nullptr; }
  std::size_t GetTagCount() const override { return 0; }
  Value* GetTagValue(std::size_t) const override { return nullptr; }
  bool GetUserLoggerActive() const override { return true; }
  void SetUserLoggerActive(bool) override {}
  void SetUserLogStatus(bool) override {}
  void SwitchUserLogOff() override {}
  const SystemMessage::SettingsTable* GetMessageSettingsTable() const override { return nullptr; }
  KPN::Utility::ClockTime LocalNow() const override { return KPN::Utility::MakeClockTime(0, 30, 8, 5, 3, 2024); }

 private:
  std::string m_root;
};

// Starts a log writer on the environment, adds each text as a record of
// user "anna" and waits until its thread has flushed them; aborts when the
// flush does not end.
void WriteLogRecords(UL::EnvironmentAbs& environment, const std::vector<std::string>& texts);

}  // namespace FuzzSupport
