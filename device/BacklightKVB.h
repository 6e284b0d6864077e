// The backlight of a web visualisation process, which has none: operations
// answer false, applying a brightness says that it is not supported.
#pragma once

#include "device/BacklightAbs.h"

namespace KPN {
namespace Touch {
namespace detail {

class BacklightKVB : public BacklightAbs {
 public:
  void Initialize(bool) override {}
  bool Dim() override { return false; }
  bool RestoreFromDim(uint8_t) override { return false; }
  bool LearnDimValue() override { return false; }
  bool SwitchOn() override { return false; }
  bool SwitchOff() override { return false; }
  void SetVolatile(bool) override {}
  void ApplyBrightness(uint8_t brightness) override;
  bool SetBrightnessStatic(uint8_t) override { return false; }
  bool SetBrightnessDynamic(uint8_t) override { return false; }
  void UpdateLevelTags(uint8_t) override {}
  bool IsAvailable() override { return false; }
  bool GetBrightness(uint8_t&) override { return false; }
  bool IsOff() override { return false; }
  bool IsOn() override { return true; }
};

}  // namespace detail
}  // namespace Touch
}  // namespace KPN
