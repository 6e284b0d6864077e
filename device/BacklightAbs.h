// The backlight as the touch service forwards it: dimming, switching and
// brightness requests of the runtime process or of a web visualisation.
#pragma once

#include <cstdint>

namespace KPN {
namespace Touch {
namespace detail {

class BacklightAbs {
 public:
  virtual ~BacklightAbs() = default;
  virtual void Initialize(bool volatileMode) = 0;
  virtual bool Dim() = 0;
  virtual bool RestoreFromDim(uint8_t brightness) = 0;
  virtual bool LearnDimValue() = 0;
  virtual bool SwitchOn() = 0;
  virtual bool SwitchOff() = 0;
  virtual void SetVolatile(bool on) = 0;
  virtual void ApplyBrightness(uint8_t brightness) = 0;
  virtual bool SetBrightnessStatic(uint8_t brightness) = 0;
  virtual bool SetBrightnessDynamic(uint8_t brightness) = 0;
  virtual void UpdateLevelTags(uint8_t brightness) = 0;
  virtual bool IsAvailable() = 0;
  virtual bool GetBrightness(uint8_t& brightness) = 0;
  virtual bool IsOff() = 0;
  virtual bool IsOn() = 0;
};

}  // namespace detail
}  // namespace Touch
}  // namespace KPN
