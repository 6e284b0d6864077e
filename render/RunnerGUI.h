// The process's GUI runner as the rest of the runtime reaches it: the
// facade, the screen manager, the special functions, the inactivity timers,
// the system clock, the text tables and the project's images.
#pragma once

#include "platform/guikit/GUITypes.h"

#include <cstdint>
#include <string>

class CGUIObject;
class FontTable;
struct FontDescription;
class InactivityTimers;
class ProjectAbs;
class ScreenManagerAbs;
struct AnimatedImage;
namespace KPN {
namespace Controls {
class BlinkManager;
}
namespace Utility {
class DateTime;
}
}  // namespace KPN
namespace SF {
class SpecialFunctionsAbs;
}
namespace Wnd {
class Window;
}

class RunnerGUI {
 public:
  virtual ~RunnerGUI() = default;
  // The main loop; returns when the kit is asked to quit.
  virtual void Run() = 0;
  virtual void StartInactivityTimers(int priority) = 0;
  virtual void RefreshClock() = 0;
  virtual void InvalidateAll(bool ignored = false) = 0;
  virtual bool ChangeLanguage(uint8_t language, bool keepStoredLanguage) = 0;
  // The facade given at construction; null where the runner runs without one.
  virtual ProjectAbs* GetRuntimeEnvironment() = 0;
  // Null while the process has none.
  virtual ScreenManagerAbs* GetScreenManager() = 0;
  // Null when the table could not be made.
  virtual SF::SpecialFunctionsAbs* GetSpecialFunctions() = 0;
  virtual InactivityTimers* GetInactivityTimers() = 0;
  virtual const std::string* GetText(uint32_t id) = 0;
  virtual ImageResource_t GetImage(uint32_t index, bool request) = 0;
  virtual const std::string* GetTextOfTable1(uint32_t id) = 0;
  virtual const std::string* GetTextOfTable2(uint32_t id) = 0;
  virtual uint8_t GetLanguage() const = 0;
  virtual uint32_t GetTable1AverageLength() const = 0;
  // The animated image whose first frame carries the kit image id; null for none.
  virtual const AnimatedImage* FindAnimatedImage(ImageResource_t id) const = 0;
  // The system clock.
  virtual KPN::Utility::DateTime& GetClock() = 0;
  virtual Wnd::Window& GetWindow() = 0;
  virtual CGUIObject* GetObjectAt(eC_Value& x, eC_Value& y) = 0;
  virtual int32_t FindImageIndex(ImageResource_t id) const = 0;
  // The kit font of a font description and of the font table's default
  // description, through the runner's font table; the kit's default font
  // where the runner has no table.
  virtual FontResource_t GetFontId(const FontDescription&) { return FNT_DEFAULT; }
  virtual FontResource_t GetDefaultFontId() { return FNT_DEFAULT; }
  // Null where the runner has no font table.
  virtual FontTable* GetFontTable() { return nullptr; }
  // The process's blink manager; null where nothing blinks.
  virtual KPN::Controls::BlinkManager* GetBlinkManager() { return nullptr; }
};
