// What the GUI runner calls on the rest of the runtime: project images,
// language files and what follows a language change, and the start and stop
// of the services the runner owns. The module factory binds it to the real
// services; this base is the null binding.
#pragma once

#include <cstdint>
#include <string>

namespace Ux {

class RunnerGUIServices {
public:
    virtual ~RunnerGUIServices() = default;

    // Project images.
    virtual std::string GetProjectPath() { return std::string(); }
    virtual uint32_t GetImageCount() { return 0; }
    virtual std::string GetImageFileName(uint32_t) { return std::string(); }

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
    virtual void LoadFontSettings(const std::string&) {}
    virtual void SetLanguageName(const std::string&) {}
    virtual void ReloadSystemKeyTexts(const std::string&) {}
    virtual void RefreshLanguageSystemValues() {}

    // Construction and destruction steps of the runner beyond the kit.
    virtual void StartServices() {}
    virtual void StopServices() {}
    // The runner's clock record and inactivity timers.
    virtual void RefreshClock() {}
    virtual void StartInactivityTimers(int) {}
};

} // namespace Ux
