// The one object through which a process reads its runtime settings
// (kdx.ini) and reads and writes its persistent application state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "project/config/AppState.h"
#include "project/config/RuntimeSettings.h"
#include "utility/TempDataFolder.h"
#include "project/format/ConversionSettingsAbs.h"

class ProjectAbs;

// The unit conversion table keeps its current alternatives here.
class ConfigAbs : public ConversionSettingsAbs {
 public:
  ~ConfigAbs() override;

  // Implemented per configuration.
  virtual void SaveIfModified() = 0;
  virtual bool Load(const std::string& projectName, const uint8_t* header, bool& reset) = 0;
  virtual void SuspendSaving() = 0;
  virtual void ResumeSaving() = 0;
  virtual void SetAlarmPriority(uint32_t value) = 0;
  virtual void SetSummerTime(uint32_t value) = 0;
  virtual void Set12HourClock(uint32_t value) = 0;
  virtual void SetLanguage(uint32_t value) = 0;
  virtual void SetWindowFrameVisible(bool value) = 0;
  virtual void SetWindowPos(int32_t x, int32_t y) = 0;
  virtual void SetUserLoggerActive(uint32_t value) = 0;
  virtual void SetAudioVolume(uint32_t value) = 0;
  virtual void SetCommunicationOff(uint32_t mask) = 0;
  virtual void SetCommunicationQuiet(uint32_t value) = 0;
  void SetCurrentConversion(uint16_t group, uint16_t position) override = 0;
  void SetCurrentConversionCount(uint16_t count) override = 0;
  virtual void SetKeyboardPos(uint32_t windowId, uint16_t x, uint16_t y) = 0;
  virtual void SetDialogPos(uint32_t windowId, uint16_t x, uint16_t y) = 0;
  virtual void SetGraphRunning(uint16_t graph, bool running) = 0;
  virtual void SetGraphArchiveNo(uint16_t graph, uint16_t archiveNo) = 0;
  virtual void SetRecipe(uint16_t index, uint16_t value) = 0;
  virtual void SetOpenDefaultPrinter(std::string text) = 0;
  virtual void SetSdoNodeOff(unsigned node, uint16_t value) = 0;
  virtual void SetPdoOff(bool value) = 0;
  virtual KPN::Utility::TempDataFolder& GetTempDataFolder() = 0;

  // The same for every configuration.
  virtual const std::string& GetCommIniPath() const;
  virtual bool GetAlarmPriority() const;
  virtual bool GetSummerTime() const;
  virtual bool Get12HourClock() const;
  virtual uint16_t GetLanguage() const;
  virtual bool GetWindowFrameVisible() const;
  virtual bool GetWindowPos(int32_t& x, int32_t& y) const;
  virtual bool GetUserLoggerActive() const;
  // Text objects place a text wider or taller than its box by its
  // alignment (read by each text object when it is made).
  virtual bool GetOverflowPlacement() const;
  virtual uint32_t GetAudioVolume() const;
  virtual uint32_t GetCommunicationOff() const;
  virtual uint32_t GetCommunicationQuiet() const;
  virtual uint16_t GetCurrentConversion(uint16_t group) const;
  uint16_t GetCurrentConversion(uint16_t group) override {
    return static_cast<const ConfigAbs&>(*this).GetCurrentConversion(group);
  }
  virtual bool GetKeyboardPos(uint32_t windowId, uint16_t& x, uint16_t& y) const;
  virtual bool GetDialogPos(uint32_t windowId, uint16_t& x, uint16_t& y) const;
  virtual uint32_t GetSchedulerStrategy() const;
  virtual uint32_t GetSchedulerQuantumVisualization() const;
  virtual uint32_t GetSchedulerQuantumCommunication() const;
  virtual uint32_t GetSchedulerQuantumSuspend() const;
  virtual bool GetTurnCommOffOnConnectFail() const;
  virtual bool GetGraphRunning(uint16_t graph) const;
  virtual uint16_t GetGraphArchiveNo(uint16_t graph) const;
  virtual bool GetCreateGraphBufferOnDemand(uint16_t graph) const;
  virtual uint16_t GetRecipe(uint16_t index) const;
  virtual uint32_t GetMinimumFreeMemory() const;
  virtual int16_t GetScreenCacheMaxCount() const;
  virtual uint32_t GetOverlapCheck() const;
  virtual std::string GetOpenDefaultPrinter() const;
  virtual uint32_t GetRpcResponseTimeout() const;
  virtual uint32_t GetKVBMemoryThreshold() const;
  // The port of the web server's redirect from HTTP to HTTPS.
  virtual uint16_t GetWebRedirectPort() const;
  // The largest request body, in bytes, that the web server takes.
  virtual uint32_t GetWebMaxRequestBody() const;
  virtual uint32_t GetWebcamTimeout() const;
  // A file of further certificate authorities that HTTPS cameras may be
  // signed by (PEM); empty: the system's store alone.
  virtual std::string GetWebcamCaFile() const;
  virtual bool GetPrefetchingAfterDataSync() const;
  virtual bool GetUseK8StringHandling() const;
  virtual bool GetStreamButtonSecureWin32Touch() const;
  virtual bool GetAllowDataStoringOnBootDevice() const;
  virtual bool GetSdoNodeOff(unsigned node) const;
  // GetSdoNodeOff of every node, by node number, from one reading of the
  // stored list; a node beyond its end is on.
  virtual std::vector<bool> GetSdoNodesOff() const;
  virtual bool GetPdoOff() const;
  virtual bool GetShowProgressAnimationAtRecipe() const;
  virtual bool GetBacklightVolatile() const;

  // The state that the next Load writes goes to storage on a thread of
  // its own while the caller goes on; FinishStateWrite waits for it (as
  // every later save of the state does).
  void WriteLoadedStateInBackground() { m_store->WriteNextLoadInBackground(); }
  void FinishStateWrite() { m_store->FinishWrite(); }

  // For tests and diagnostics.
  const RuntimeSettings& GetSettings() const { return m_settings; }
  const AppState& GetStore() const { return *m_store; }

 protected:
  // The store is owned; a store handed in is kept but not used, the
  // configuration always keeps its state in a file store of its own.
  explicit ConfigAbs(ProjectAbs& project, std::unique_ptr<AppState> unusedStore = nullptr);

  std::string m_commIniPath;
  RuntimeSettings m_settings;
  std::unique_ptr<AppState> m_store;
  std::unique_ptr<AppState> m_unusedStore;
};
