// The runtime process's backlight: keeps the brightness system value and the
// level, off, static and dynamic indicator tags in step with the hardware.
#pragma once

#include <boost/shared_ptr.hpp>

#include "device/BacklightAbs.h"
#include "device/BacklightHardwareAbs.h"

class Value;
class ValueStoreAbs;

namespace KPN {
namespace Touch {

class TouchHostAbs;

namespace detail {

class BacklightKDX : public BacklightAbs {
 public:
  static constexpr uint32_t kBrightnessSystemValue = 25;
  static constexpr uint32_t kFirstLevelTag = 0x10000D2;  // five level tags from here
  static constexpr uint32_t kOffTag = 0x10000D7;
  static constexpr uint32_t kDynamicTag = 0x10000D8;
  static constexpr uint32_t kStaticTag = 0x10000D9;

  BacklightKDX(TouchHostAbs& host, ValueStoreAbs& store, const boost::shared_ptr<BacklightHardwareAbs>& hardware);

  void Initialize(bool volatileMode) override;
  bool Dim() override;
  bool RestoreFromDim(uint8_t brightness) override;
  bool LearnDimValue() override { return m_hardware->LearnDimValue(); }
  bool SwitchOn() override;
  bool SwitchOff() override;
  void SetVolatile(bool on) override { m_hardware->SetVolatile(on); }
  void ApplyBrightness(uint8_t brightness) override;
  bool SetBrightnessStatic(uint8_t brightness) override;
  bool SetBrightnessDynamic(uint8_t brightness) override;
  void UpdateLevelTags(uint8_t brightness) override;
  bool IsAvailable() override { return m_hardware->IsAvailable(); }
  bool GetBrightness(uint8_t& brightness) override { return m_hardware->GetBrightness(brightness); }
  bool IsOff() override;
  bool IsOn() override { return !IsOff(); }

  // The index 0..4 of the level tag for a brightness.
  static unsigned LevelIndex(uint8_t brightness);

 private:
  bool RequestBrightness(uint8_t brightness);
  void SetBrightnessValue(uint8_t brightness);
  Value* BrightnessValue();

  TouchHostAbs& m_host;
  boost::shared_ptr<BacklightHardwareAbs> m_hardware;
  bool m_dimmed = false;
  bool m_forceApply = false;
  bool m_staticRequested = false;
  bool m_dynamicRequested = false;
  Value* m_currentLevelTag = nullptr;
  Value* m_levelTag[5] = {};
  Value* m_dynamicTag = nullptr;
  Value* m_staticTag = nullptr;
  Value* m_offTag = nullptr;
  Value* m_brightnessValue = nullptr;
  bool m_brightnessLookedUp = false;
};

}  // namespace detail
}  // namespace Touch
}  // namespace KPN
