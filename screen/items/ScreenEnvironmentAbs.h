// What reading and loading screens needs of the runtime environment: file
// paths, the prefetch index, texts, the unit conversion table, the maker of
// screen containers and the loader's settings. The application implements
// it over the project; tests give their own.
#pragma once

#include <cstdint>
#include <string>

class ConversionTable;

namespace KPN {
namespace Controls {
class ScreenContainerMakerAbs;
}
namespace DeSer {

class AppearanceLayersAbs;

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
};

}  // namespace DeSer
}  // namespace KPN
