// The configuration of the runtime in every mode and of the web process:
// reads kdx.ini and the application-state file and writes the state back.
#pragma once

#include "project/config/ConfigAbs.h"

class Configuration : public ConfigAbs {
 public:
  explicit Configuration(ProjectAbs& project);
  // The store is owned but not used (see ConfigAbs).
  Configuration(ProjectAbs& project, std::unique_ptr<AppState> store);
  ~Configuration() override;

  void SaveIfModified() override;
  bool Load(const std::string& projectName, const uint8_t* header, bool& reset) override;
  void SuspendSaving() override;
  void ResumeSaving() override;
  void SetAlarmPriority(uint32_t value) override;
  void SetSummerTime(uint32_t value) override;
  void Set12HourClock(uint32_t value) override;
  void SetLanguage(uint32_t value) override;
  void SetWindowFrameVisible(bool value) override;
  void SetWindowPos(int32_t x, int32_t y) override;
  void SetUserLoggerActive(uint32_t value) override;
  void SetAudioVolume(uint32_t value) override;
  void SetCommunicationOff(uint32_t mask) override;
  void SetCommunicationQuiet(uint32_t value) override;
  void SetCurrentConversion(uint16_t group, uint16_t position) override;
  void SetCurrentConversionCount(uint16_t count) override;
  void SetKeyboardPos(uint32_t windowId, uint16_t x, uint16_t y) override;
  void SetDialogPos(uint32_t windowId, uint16_t x, uint16_t y) override;
  void SetGraphRunning(uint16_t graph, bool running) override;
  void SetGraphArchiveNo(uint16_t graph, uint16_t archiveNo) override;
  void SetRecipe(uint16_t index, uint16_t value) override;
  void SetOpenDefaultPrinter(std::string text) override;
  void SetSdoNodeOff(unsigned node, uint16_t value) override;
  void SetPdoOff(bool value) override;
  KPN::Utility::TempDataFolder& GetTempDataFolder() override;

  const std::string& GetAppStateDirectory() const { return m_appStateDirectory; }
  const std::string& GetSettingsDirectory() const { return m_settingsDirectory; }

 private:
  void SetPaths(ProjectAbs& project);
  // Writes and saves only when the value differs from what is stored.
  void WriteChanged(const char* key, uint32_t def, uint32_t value);

  KPN::Utility::TempDataFolder m_tempDataFolder;
  std::string m_appStateDirectory;
  std::string m_settingsDirectory;
};
