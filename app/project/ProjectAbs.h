// The runtime environment facade: how every part of the runtime reaches the
// loaded project (identity, paths, header settings, tables) and the
// process-wide services that belong to it.
#pragma once

#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <string>

class ConfigAbs;

class ProjectAbs {
 public:
  virtual ~ProjectAbs() = default;

  virtual bool IsRodAzizalisationProcess() const = 0;
  virtual bool IsWebRuntimeMode() const = 0;
  virtual bool IsSimulation() const = 0;
  virtual bool IsAtfTest() const = 0;
  virtual bool UseUngracefulCommShutdown() const = 0;
  virtual bool IsCommunicationOff() const = 0;

  virtual void SetProjectDirectory(const std::string& dir) = 0;
  virtual const std::string& GetProjectDirectory() const = 0;
  virtual const std::string& GetProjectName() const = 0;
  virtual std::string GetProjectBaseName() const = 0;
  virtual void SetProjectFilePath(const std::string& path) = 0;
  virtual const std::string& GetProjectFilePath() const = 0;
  virtual void SetProjectName(const std::string& name) = 0;
  virtual void SetBuildCount(uint32_t count) = 0;
  virtual uint32_t GetBuildCount() const = 0;
  virtual void SetAlarmPriority(uint8_t priority) = 0;
  virtual uint8_t GetAlarmPriority() const = 0;
  virtual void SetProjectVersion(uint32_t version) = 0;
  virtual uint32_t GetProjectVersion() const = 0;

  virtual void SetDataDirectory(const std::string& path) = 0;
  virtual const std::string& GetDataDirectory() const = 0;

  virtual void SetApplicationStateReset(uint8_t reset) = 0;
  virtual uint8_t GetApplicationStateReset() const = 0;
  virtual void SetConfiguration(boost::shared_ptr<ConfigAbs> config) = 0;
  virtual ConfigAbs* GetConfiguration() = 0;
  virtual const ConfigAbs* GetConfiguration() const = 0;
};
