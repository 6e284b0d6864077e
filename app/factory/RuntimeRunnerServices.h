// The GUI runner's services in a runtime process: the facade with its
// images, animated images and language files, the screen manager and the
// special functions made for the runner, the system clock's switch values,
// the system message texts of each language, the user action log that
// runs as long as the runner, the GUI request list's jobs, the touch
// gesture hit test, and what the inactivity timers do on expiry.
#pragma once

#include "render/RunnerGUIServices.h"
#include "tags/clock/ClockComponentObserver.h"

#include <boost/shared_ptr.hpp>

namespace SF {
class SpecialFunctions;
}

namespace Factory {

// On the GUI thread through the work queue: the automatic logout of timer 0
// and the touch lock of timer 2. The screen saver (timer 1) belongs to the
// screens, which have none yet.
class RuntimeInactivityActions : public KPN::Utility::InactivityActionsAbs {
 public:
  RuntimeInactivityActions() = default;
  void PostLogout() override;
  void PostScreenSaverStart() override {}
  void PostScreenSaverStop() override {}
  void PostTouchLock() override;
  // The logged-in group's logout time: input restarts the logout timer
  // with it (0 while nobody is logged in: no logout timer).
  uint32_t GetLogoutSeconds() override;
  bool HasScreenSaver() override { return false; }
};

class RuntimeRunnerServices : public Ux::RunnerGUIServices {
 public:
  RuntimeRunnerServices(ProjectAbs& project, const boost::shared_ptr<ScreenManagerAbs>& screens,
                        const boost::shared_ptr<SF::SpecialFunctions>& functions);
  ~RuntimeRunnerServices() override;

  ProjectAbs* GetRuntimeEnvironment() override { return &m_project; }
  ScreenManagerAbs* GetScreenManager() override { return m_screens.get(); }
  SF::SpecialFunctionsAbs* GetSpecialFunctions() override;

  std::string GetProjectPath() override;
  uint32_t GetImageCount() override;
  std::string GetImageFileName(uint32_t index) override;
  std::vector<AnimatedImage>* GetAnimatedImages() override;
  void RegisterImageFileName(uint32_t index, const std::string& name) override;

  std::string GetLanguageFilePath(uint8_t language, bool fallback) override;
  std::string GetSecondLanguageFilePath(uint8_t language) override;
  uint8_t GetDefaultLanguage() override;
  void SetLanguageValue(uint8_t language) override;
  void StoreLanguage(uint8_t language) override;
  void ReloadSystemMessageTexts(const std::string& file, const std::string& second) override;
  void SetLanguageName(const std::string& name) override;
  void ReloadSystemKeyTexts(const std::string& name) override;
  void RefreshLanguageSystemValues() override;
  void CloseScreensForLanguageChange() override;

  void InitClock(KPN::Utility::DateTime& clock) override;
  void ReleaseClock(KPN::Utility::DateTime& clock) override;

  KPN::Utility::InactivityActionsAbs& GetInactivityActions() override { return m_actions; }
  void SetInactivityTimers(InactivityTimers* timers) override;

  // Also starts the environment's start-up service, whose factor scales
  // the fonts.
  void StartServices() override;
  void StopServices() override;
  float GetFontScale() override;
  void LoadDefaultPrinterDefinition() override;

 private:
  void InstallGuiRequestHandlers();

  ProjectAbs& m_project;
  boost::shared_ptr<ScreenManagerAbs> m_screens;
  boost::shared_ptr<SF::SpecialFunctions> m_functions;
  RuntimeInactivityActions m_actions;
  KPN::Utility::SystemClockObservers m_clockObservers;
};

}  // namespace Factory
