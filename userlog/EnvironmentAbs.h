// What the user action log needs of the runtime environment: the user-log
// settings of the project, paths, tag names and display formats, the
// persistent on/off switch and the clocks. The runtime environment facade
// implements it (the application layer sits above this library).
#pragma once

#include "utility/ClockTime.h"
#include "utility/SystemInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Value;
class ConversionTable;

namespace SystemMessage {
class SettingsTable;
}

namespace UL {

class EnvironmentAbs {
 public:
  virtual ~EnvironmentAbs() {}

  // Project header settings.
  virtual bool IsUserLogConfigured() const = 0;
  virtual bool IsUserLogNewFilePerDay() const = 0;
  virtual bool IsUserLogSystemMessages() const = 0;
  virtual uint16_t GetUserLogMaxRecords() const = 0;
  virtual uint16_t GetUserLogMaxFiles() const = 0;
  virtual uint16_t GetUserLogFreeSpaceMB() const = 0;
  // Free bytes on the volume that holds directory.
  virtual uint64_t GetFreeDiskSpace(const std::string& directory) const {
    return KPN::Utility::GetFreeDiskSpace(directory);
  }
  // The project text of the log directory's text id.
  virtual std::string GetUserLogDirectoryText() const = 0;

  // Ends with a separator.
  virtual std::string GetProjectDirectory() const = 0;
  virtual std::string GetProjectName() const = 0;
  // Where relative data paths start, and whether paths that start with a
  // separator count as relative too.
  virtual std::string GetBaseDirectory() const = 0;
  virtual bool AreRootedPathsRelative() const = 0;
  // True when path lies on the boot device and storing data there is not
  // allowed.
  virtual bool IsForbiddenBootDevicePath(const std::string& path) const = 0;

  // Tags: names, display formats, the ones the tag ignore list may touch.
  virtual std::string GetTagName(const Value& value) const = 0;
  virtual bool GetDisplayFormat(const Value& value, uint16_t& conversion, uint8_t& numberFormat) const = 0;
  virtual const ConversionTable* GetConversionTable() const = 0;
  virtual std::size_t GetTagCount() const = 0;
  virtual Value* GetTagValue(std::size_t index) const = 0;

  // "General.UserLoggerActive" of the application state (true when absent).
  virtual bool GetUserLoggerActive() const = 0;
  virtual void SetUserLoggerActive(bool on) = 0;
  // System value 0x81 and the environment's user-log status value.
  virtual void SetUserLogStatus(bool on) = 0;
  // The special function that switches the user log, with value 0.
  virtual void SwitchUserLogOff() = 0;
  // Null when the project has none.
  virtual const SystemMessage::SettingsTable* GetMessageSettingsTable() const = 0;

  // The local clock, and the GUI runner's time (refreshed once a second).
  virtual KPN::Utility::ClockTime LocalNow() const;
  virtual KPN::Utility::ClockTime RunnerNow() const { return LocalNow(); }
};

}  // namespace UL
