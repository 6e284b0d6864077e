// The user action log's view of the runtime environment facade: the log
// sees the project's user-log settings, paths, tags and display formats
// and its on/off switch through this object, so the log library needs no
// knowledge of the facade. One per user log; it outlives the log.
#pragma once

#include "userlog/EnvironmentAbs.h"
#include "userlog/LogWriter.h"

#include <mutex>
#include <vector>

class ProjectAbs;

namespace App {

class UserLogEnvironment : public UL::EnvironmentAbs {
 public:
  explicit UserLogEnvironment(ProjectAbs& project);

  // Creates the process's user log over the project with the file-name
  // prefix, and installs it as the tag values' change log. False (and
  // nothing changed) when a user log exists already.
  static bool Install(ProjectAbs& project, const UL::PrefixCreator& prefixCreator);

  bool IsUserLogConfigured() const override;
  bool IsUserLogNewFilePerDay() const override;
  bool IsUserLogSystemMessages() const override;
  uint16_t GetUserLogMaxRecords() const override;
  uint16_t GetUserLogMaxFiles() const override;
  uint16_t GetUserLogFreeSpaceMB() const override;
  std::string GetUserLogDirectoryText() const override;

  std::string GetProjectDirectory() const override;
  std::string GetProjectName() const override;
  std::string GetBaseDirectory() const override;
  bool AreRootedPathsRelative() const override { return false; }
  bool IsForbiddenBootDevicePath(const std::string& path) const override;

  std::string GetTagName(const Value& value) const override;
  bool GetDisplayFormat(const Value& value, uint16_t& conversion, uint8_t& numberFormat) const override;
  const ConversionTable* GetConversionTable() const override;
  std::size_t GetTagCount() const override;
  Value* GetTagValue(std::size_t index) const override;

  bool GetUserLoggerActive() const override;
  void SetUserLoggerActive(bool on) override;
  void SetUserLogStatus(bool on) override;
  void SwitchUserLogOff() override;
  const SystemMessage::SettingsTable* GetMessageSettingsTable() const override { return nullptr; }

 private:
  ProjectAbs& m_project;
  // The tags as they were when the log first asked for them (its ignore
  // list is applied once, at start).
  mutable std::mutex m_tagsLock;
  mutable std::vector<Value*> m_tags;
  mutable bool m_tagsTaken = false;
};

}  // namespace App
