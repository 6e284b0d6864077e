// The one runtime environment facade of a process.
#pragma once

#include "app/project/ProjectAbs.h"

class Project : public ProjectAbs {
 public:
  // runtimeMode points to the mode number the application owns:
  // 0 runtime, 1 daemon, 2 plus-plus, 3 web visualisation process.
  Project(bool communicationOff, bool simulation, bool atfTest, bool ungracefulCommShutdown,
          const int* runtimeMode);
  ~Project() override;

  bool IsRodAzizalisationProcess() const override;
  bool IsWebRuntimeMode() const override;
  bool IsSimulation() const override { return m_simulation; }
  bool IsAtfTest() const override { return m_atfTest; }
  bool UseUngracefulCommShutdown() const override { return m_ungracefulCommShutdown; }
  bool IsCommunicationOff() const override { return m_communicationOff; }

  void SetProjectDirectory(const std::string& dir) override { m_projectDirectory = dir; }
  const std::string& GetProjectDirectory() const override { return m_projectDirectory; }
  const std::string& GetProjectName() const override { return m_projectName; }
  std::string GetProjectBaseName() const override;
  void SetProjectFilePath(const std::string& path) override { m_projectFilePath = path; }
  const std::string& GetProjectFilePath() const override { return m_projectFilePath; }
  void SetProjectName(const std::string& name) override { m_projectName = name; }
  void SetBuildCount(uint32_t count) override { m_buildCount = count; }
  uint32_t GetBuildCount() const override { return m_buildCount; }
  void SetAlarmPriority(uint8_t priority) override { m_alarmPriority = priority; }
  uint8_t GetAlarmPriority() const override { return m_alarmPriority; }
  void SetProjectVersion(uint32_t version) override { m_projectVersion = version; }
  uint32_t GetProjectVersion() const override { return m_projectVersion; }

  void SetDataDirectory(const std::string& path) override { m_dataDirectory = path; }
  const std::string& GetDataDirectory() const override { return m_dataDirectory; }

  void SetApplicationStateReset(uint8_t reset) override { m_applicationStateReset = reset; }
  uint8_t GetApplicationStateReset() const override { return m_applicationStateReset; }
  void SetConfiguration(boost::shared_ptr<ConfigAbs> config) override;
  ConfigAbs* GetConfiguration() override { return m_config.get(); }
  const ConfigAbs* GetConfiguration() const override { return m_config.get(); }

 private:
  std::string m_projectDirectory;
  std::string m_projectName;
  std::string m_projectFilePath;
  std::string m_dataDirectory;
  uint32_t m_buildCount = 0;
  uint32_t m_projectVersion = 0;
  uint8_t m_alarmPriority = 0;
  uint8_t m_applicationStateReset = 0;
  bool m_communicationOff;
  bool m_simulation;
  bool m_atfTest;
  bool m_ungracefulCommShutdown;
  const int* m_runtimeMode;
  boost::shared_ptr<ConfigAbs> m_config;
};
