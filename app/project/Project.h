// The one runtime environment facade of a process.
#pragma once

#include "app/project/ProjectAbs.h"

#include <map>
#include <memory>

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

  // A relative path is taken from the project directory; a missing folder is
  // created, and reported when it cannot be.
  void SetDataDirectory(const std::string& path) override;
  const std::string& GetDataDirectory() const override { return m_dataDirectory; }

  void SetApplicationStateReset(uint8_t reset) override { m_applicationStateReset = reset; }
  uint8_t GetApplicationStateReset() const override { return m_applicationStateReset; }
  void SetConfiguration(boost::shared_ptr<ConfigAbs> config) override;
  ConfigAbs* GetConfiguration() override { return m_config.get(); }
  const ConfigAbs* GetConfiguration() const override { return m_config.get(); }

  void SetVisualisationName(const std::string& name) override { m_visualisationName = name; }
  const std::string& GetVisualisationName() const override { return m_visualisationName; }
  void SetVisualisationGroupName(const std::string& name) override { m_visualisationGroupName = name; }
  const std::string& GetVisualisationGroupName() const override { return m_visualisationGroupName; }
  void SetSpfFilePath(const std::string& path) override { m_spfFilePath = path; }
  const std::string& GetSpfFilePath() const override { return m_spfFilePath; }
  void SetProjectFileTime(std::time_t time) override { m_projectFileTime = time; }
  std::time_t GetProjectFileTime() const override { return m_projectFileTime; }
  void SetApplicationFiles(const std::vector<std::string>& names) override { m_applicationFiles = names; }
  const std::vector<std::string>& GetApplicationFiles() const override { return m_applicationFiles; }
  void SetTouchSettings(uint16_t first, uint16_t second) override;
  uint16_t GetTouchSetting(unsigned which) const override { return which < 2 ? m_touchSettings[which] : 0; }
  KPN::DeSer::StringMap& GetTextMap() override { return *m_textMap; }
  const std::string& GetProjectText(uint32_t id) const override;

  void CountTagOfType(uint8_t code) override;
  uint32_t GetTagCountOfType(uint8_t code) const override { return m_tagCountOfType[code]; }
  uint32_t GetTagCount() const override { return m_tagCount; }
  void SetFirstTagIdOfType(uint8_t code, uint32_t tagId) override;
  uint32_t GetFirstTagIdOfType(uint8_t code) const override;
  void AddSystemValue(uint32_t functionId, Value* value) override;
  Value* GetSystemValue(uint32_t functionId) const override;
  void SetCommunicationNumber(uint8_t index, int number) override { m_communicationNumbers[index] = number; }
  int GetCommunicationNumber(uint8_t index) const override;
  void SetCommunicationCount(uint8_t count) override { m_communicationCount = count; }
  uint8_t GetCommunicationCount() const override { return m_communicationCount; }
  void SetBitTagFlag(bool on) override { m_bitTagFlag = on; }
  bool GetBitTagFlag() const override { return m_bitTagFlag; }
  KPN::DeSer::Tag::TagRuntimeData& GetTagRuntimeData() override { return *m_tagRuntimeData; }
  Value* GetLanguageValue() override;
  Value* GetWindowFrameValue() override;
  Value* GetUserLoggerValue() override;
  Value* GetAlarmPriorityValue() override;


  void SetDataDirectoryFromText(uint32_t textId) override;
  std::string& ResolveCustomPath(std::string& out, const std::string& path) const override;
  std::string& GetMgfDirectory(std::string& out) const override;
  ScreenTable& GetScreenTable() override { return *m_screenTable; }
  std::string& GetScreenName(std::string& out, uint32_t screenId) const override;
  std::string& GetScreenFilePath(std::string& out, uint32_t screenId) const override;
  std::string& GetScreenVariantFilePath(std::string& out, uint32_t screenId, int32_t variant) const override;
  std::string& GetLanguageScreenFilePath(std::string& out, int32_t screenId) const override;
  void SetLanguageFolder(const std::string& folder) override { m_languageFolder = folder; }
  std::string& FindLanguageTextFile(std::string& out, int32_t language, bool report) const override;
  std::string& FindDataLanguageTextFile(std::string& out, int32_t language) const override;
  std::string& GetTemporaryImageName(std::string& out, uint32_t objectId) const override;
  void StoreImageState(uint32_t objectId, uint32_t value) override;
  uint32_t GetImageState(uint32_t objectId) const override;
  void StoreVideoState(uint32_t objectId, const std::string& folder, const std::string& file, uint32_t value1,
                       uint32_t value2) override;
  bool GetVideoState(uint32_t objectId, std::string& folder, std::string& file, uint32_t& value1,
                     uint32_t& value2) const override;

  const std::vector<Value*>& GetSystemValues(uint32_t functionId) const override;
  void RefreshSystemValues() override;
  void RefreshSystemValueGroup() override;
  void UpdateUptime() override;
  void SetSystemValue150(bool on) override;
  Value* GetBusySystemValue() const override { return GetSystemValue(112); }
  void SetPointerPositionValues(uint32_t x, uint32_t y) override;

  int32_t GetDeviceFamily() const override { return m_deviceFamily; }
  int32_t GetDeviceModelNumber() const override { return m_deviceModel; }
  const std::string& GetBootDevicePrefix() const override { return m_bootDevicePrefix; }
  bool IsOnBootDevice(const std::string& path) const override;
  bool IsStorageForbidden(const std::string& path) const override;
  static std::string GetDeviceFamilyName(uint32_t family);
  // The "Setup" log line that names the device family and model.
  static void WriteSetupReport(int32_t family, int32_t model);

 private:
  void ReadBootDevicePrefix();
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

  std::string m_visualisationName;
  std::string m_visualisationGroupName;
  std::string m_spfFilePath;
  std::time_t m_projectFileTime = 0;
  std::vector<std::string> m_applicationFiles;
  uint16_t m_touchSettings[2] = {0, 0};
  std::unique_ptr<KPN::DeSer::StringMap> m_textMap;
  uint32_t m_tagCountOfType[256] = {};
  uint32_t m_tagCount = 0;
  std::map<uint8_t, uint32_t> m_firstTagIdOfType;
  std::map<uint32_t, std::vector<Value*>> m_systemValues;
  std::string m_languageFolder;
  std::unique_ptr<ScreenTable> m_screenTable;
  std::map<uint32_t, uint32_t> m_imageStates;
  struct VideoState {
    std::string file, folder;
    uint32_t value1 = 0, value2 = 0;
  };
  std::map<uint32_t, VideoState> m_videoStates;
  Value* m_pointerX = nullptr;
  Value* m_pointerY = nullptr;
  std::string m_bootDevicePrefix;
  int32_t m_deviceFamily = 5;
  int32_t m_deviceModel = 0;
  uint32_t m_startLinearSeconds = 0;
  std::map<uint8_t, int> m_communicationNumbers;
  uint8_t m_communicationCount = 0;
  bool m_bitTagFlag = false;
  std::unique_ptr<KPN::DeSer::Tag::TagRuntimeData> m_tagRuntimeData;
  // Language, window frame, user logger and alarm priority.
  std::unique_ptr<Value> m_stateValues[4];
};
