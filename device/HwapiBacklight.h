// The backlight hardware over the board driver, reporting failed calls as
// system messages (failed reads stay quiet on a panel without touch driver).
#pragma once

#include <string>

#include "device/BacklightHardwareAbs.h"
#include "device/Hwapi.h"

namespace KPN {
namespace Touch {
namespace detail {

class HwapiBacklight : public BacklightHardwareAbs {
 public:
  HwapiBacklight();
  bool SwitchOn() override;
  bool SwitchOff() override;
  bool Dim() override;
  bool LearnDimValue() override;
  bool SetBrightness(uint8_t brightness) override;
  void DisableErrorReports() override { m_reportErrors = false; }
  void EnableErrorReports() override { m_reportErrors = true; }
  void SetVolatile(bool on) override { m_volatileMode = on; }
  bool IsAvailable() override { return m_available; }
  bool HasDimValue() override { return m_hasDimValue; }
  bool GetDimValue(uint8_t& brightness) override;
  bool GetBrightness(uint8_t& brightness) override;

 private:
  bool Check(const char* operation, HWAPI_Result result);

  bool m_available = true;
  bool m_hasDimValue = false;
  bool m_suppressGetErrors = false;
  bool m_reportErrors = true;
  bool m_volatileMode = false;
};

}  // namespace detail
}  // namespace Touch
}  // namespace KPN
