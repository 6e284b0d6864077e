// The test tool's configuration: defaults only, no file read or written.
#pragma once

#include "project/config/ConfigAbs.h"

class ConfigDefaultValues : public ConfigAbs {
 public:
  explicit ConfigDefaultValues(ProjectAbs& project);
  ~ConfigDefaultValues() override;

  void SaveIfModified() override {}
  // Sets reset, builds the state from the project's defaults and the
  // settings from their defaults.
  bool Load(const std::string& projectName, const uint8_t* header, bool& reset) override;
  void SuspendSaving() override {}
  void ResumeSaving() override {}
  void SetAlarmPriority(uint32_t) override {}
  void SetSummerTime(uint32_t) override {}
  void Set12HourClock(uint32_t) override {}
  void SetLanguage(uint32_t) override {}
  void SetWindowFrameVisible(bool) override {}
  void SetWindowPos(int32_t, int32_t) override {}
  void SetUserLoggerActive(uint32_t) override {}
  void SetAudioVolume(uint32_t) override {}
  void SetCommunicationOff(uint32_t) override {}
  void SetCommunicationQuiet(uint32_t) override {}
  void SetCurrentConversion(uint16_t, uint16_t) override {}
  void SetCurrentConversionCount(uint16_t) override {}
  void SetKeyboardPos(uint32_t, uint16_t, uint16_t) override {}
  void SetDialogPos(uint32_t, uint16_t, uint16_t) override {}
  void SetGraphRunning(uint16_t, bool) override {}
  void SetGraphArchiveNo(uint16_t, uint16_t) override {}
  void SetRecipe(uint16_t, uint16_t) override {}
  void SetOpenDefaultPrinter(std::string) override {}
  void SetSdoNodeOff(unsigned, uint16_t) override {}
  void SetPdoOff(bool) override {}
  KPN::Utility::TempDataFolder& GetTempDataFolder() override;

 private:
  KPN::Utility::TempDataFolder m_tempDataFolder;
};
