// What the GUI runner calls on the rest of the runtime: the facade and the
// objects made for the runner, project images and animated images, language
// files and what follows a language change, the system clock's set-up, the
// inactivity timers' actions, and the start and stop of the services the
// runner owns. The module factory binds it to the real services; this base
// is the null binding.
#pragma once

#include "device/InactivityTimers.h"

#include <cstdint>
#include <string>
#include <vector>

class ProjectAbs;
class ScreenManagerAbs;
struct AnimatedImage;
namespace KPN {
namespace Utility {
class DateTime;
}
}  // namespace KPN
namespace SF {
class SpecialFunctionsAbs;
}

namespace Ux {

class RunnerGUIServices {
 public:
  virtual ~RunnerGUIServices() = default;

  // The facade, the screen manager and the special functions of the runner.
  virtual ProjectAbs* GetRuntimeEnvironment() { return nullptr; }
  virtual ScreenManagerAbs* GetScreenManager() { return nullptr; }
  virtual SF::SpecialFunctionsAbs* GetSpecialFunctions() { return nullptr; }

  // Project images; an animated image's further frames are registered as
  // images of their own under the index given.
  virtual std::string GetProjectPath() { return std::string(); }
  // The factor the font table applies to the default font's size.
  virtual float GetFontScale() { return 1.0f; }
  virtual uint32_t GetImageCount() { return 0; }
  virtual std::string GetImageFileName(uint32_t) { return std::string(); }
  virtual std::vector<AnimatedImage>* GetAnimatedImages() { return nullptr; }
  virtual void RegisterImageFileName(uint32_t, const std::string&) {}

  // Language files.
  virtual std::string GetLanguageFilePath(uint8_t, bool) { return std::string(); }
  virtual std::string GetSecondLanguageFilePath(uint8_t) { return std::string(); }
  virtual uint8_t GetDefaultLanguage() { return 0; }
  virtual bool FileExists(const std::string& path);

  // A language change: screens to close first, then the values, stored
  // state, message texts, font settings, language name, key texts and
  // system values that follow the new language.
  virtual void CloseScreensForLanguageChange() {}
  virtual void SetLanguageValue(uint8_t) {}
  virtual void StoreLanguage(uint8_t) {}
  virtual void ReloadSystemMessageTexts(const std::string&, const std::string&) {}
  virtual void SetLanguageName(const std::string&) {}
  virtual void ReloadSystemKeyTexts(const std::string&) {}
  virtual void RefreshLanguageSystemValues() {}

  // The system clock: its components and switch observers once the
  // runner exists, released before it goes.
  virtual void InitClock(KPN::Utility::DateTime&) {}
  virtual void ReleaseClock(KPN::Utility::DateTime&) {}

  // What the inactivity timers do on expiry; the timers themselves are
  // handed over once made and taken back (null) before they go.
  virtual KPN::Utility::InactivityActionsAbs& GetInactivityActions();
  virtual void SetInactivityTimers(InactivityTimers*) {}

  // Construction and destruction steps of the runner beyond the kit.
  virtual void StartServices() {}
  virtual void StopServices() {}

  // The printer's default definition, loaded once the runner exists.
  virtual void LoadDefaultPrinterDefinition() {}
};

}  // namespace Ux
