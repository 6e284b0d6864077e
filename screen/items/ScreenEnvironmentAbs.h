// What reading and loading screens needs of the runtime environment: file
// paths, the prefetch index, texts, the unit conversion table, the maker of
// screen containers and the loader's settings. The application implements
// it over the project; tests give their own.
#pragma once

#include <cstdint>
#include <string>

class ConversionTable;
class Value;
class FontStyleTable;
class StartupService;

namespace KPN {
namespace Controls {
class ImageStateAbs;
class ScreenContainerMakerAbs;
}  // namespace Controls
}  // namespace KPN
namespace SF {
class SpecialFunctionsAbs;
}
namespace Usermanagement {
class UserDialogsAbs;
}
namespace KPN {
namespace DeSer {

class AppearanceLayersAbs;
class ItemControlsAbs;

class ScreenEnvironmentAbs {
 public:
  virtual ~ScreenEnvironmentAbs() = default;
  virtual std::string GetScreenFilePath(uint16_t screenId) const = 0;
  virtual std::string GetKeyboardFilePath(uint16_t keyboardId) const = 0;
  virtual std::string GetPrefetchFilePath() const = 0;
  // Entry count and absolute offset of the screen's entries in the prefetch
  // file; false when the screen has none.
  virtual bool GetPrefetchIndex(uint16_t screenId, uint16_t& count, uint32_t& offset) const = 0;
  // Text table 0; empty when the id is not there.
  virtual std::string GetText(uint32_t textId) const = 0;
  // Null when the project has none.
  virtual const ConversionTable* GetUnitConversionTable() const = 0;
  virtual Controls::ScreenContainerMakerAbs& GetContainerMaker() = 0;
  virtual AppearanceLayersAbs& GetAppearanceLayers() = 0;
  // Performance.ScreenCacheMaxCount as stored (65535 reads as -1).
  virtual int16_t GetScreenCacheMaxCount() const = 0;
  // Performance.MinimumFreeMemory in bytes.
  virtual uint32_t GetMinimumFreeMemory() const = 0;
  // Background loading has nothing left to do.
  virtual void SetLoadingIdle(bool idle) = 0;
  // The makers of controls built elsewhere; none made unless given.
  virtual ItemControlsAbs& GetItemControls();
  // The project's input settings table; null without one.
  virtual const FontStyleTable* GetInputSettings() const { return nullptr; }
  // A text of the project text table; empty when the id is not there.
  virtual std::string GetProjectText(uint32_t) const { return std::string(); }
  // The text a key of the screen keyboards shows (its character, or the
  // system key text of the language); empty when there is none.
  virtual std::string GetKeyText(uint16_t, uint32_t) const { return std::string(); }
  // The value of the language in use; null without one.
  virtual Value* GetLanguageValue() { return nullptr; }
  // The runtime's shared value that the key of the special function shows
  // (13, 14, 20, 137, 220 and 4096); null when the runtime holds none.
  virtual Value* GetSharedValue(uint16_t /*functionId*/) { return nullptr; }
  // What key buttons run; null: they run nothing.
  virtual SF::SpecialFunctionsAbs* GetSpecialFunctions() { return nullptr; }
  // What the user-management keys ask; the process's service unless given.
  virtual Usermanagement::UserDialogsAbs& GetUserDialogs();
  // Where image objects keep their own files and last images; null: they
  // keep nothing.
  virtual Controls::ImageStateAbs* GetImageState() { return nullptr; }
  // The environment's start-up service, shown and edited by the key of
  // special function 800; null: such a key does nothing.
  virtual StartupService* GetStartupService() { return nullptr; }
};

}  // namespace DeSer
}  // namespace KPN
