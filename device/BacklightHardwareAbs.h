// The hardware layer under the runtime's backlight: the board driver's
// backlight calls, each true on success.
#pragma once

#include <cstdint>

namespace KPN {
namespace Touch {
namespace detail {

class BacklightHardwareAbs {
 public:
  virtual ~BacklightHardwareAbs() = default;
  virtual bool SwitchOn() = 0;
  virtual bool SwitchOff() = 0;
  virtual bool Dim() = 0;
  virtual bool LearnDimValue() = 0;
  virtual bool SetBrightness(uint8_t brightness) = 0;
  virtual void DisableErrorReports() = 0;
  virtual void EnableErrorReports() = 0;
  virtual void SetVolatile(bool on) = 0;
  virtual bool IsAvailable() = 0;
  virtual bool HasDimValue() = 0;
  virtual bool GetDimValue(uint8_t& brightness) = 0;
  virtual bool GetBrightness(uint8_t& brightness) = 0;
};

}  // namespace detail
}  // namespace Touch
}  // namespace KPN
