/*
 * Turns backlight requests into board calls and passes their results through Check, which gives
 * true on success and otherwise raises a system message unless reports are off. The constructor
 * probes the touch driver and the dim value once, and the flags it sets decide availability and
 * which failed reads stay quiet. Volatile mode switches brightness reads and writes to the
 * volatile pair of calls; the dim value has no such pair.
 */
#include "device/HwapiBacklight.h"

#include <cstring>

#include "device/HwapiResultText.h"
#include "sysmsg/SystemMessage.h"

namespace KPN {
namespace Touch {
namespace detail {

namespace {
const char kGetText[] = "get backlight value";
}

HwapiBacklight::HwapiBacklight() {
  const HWAPI_Result present = HWAPI_TouchIsPresent();
  // A missing touch driver is a normal case and raises no message; another failure is reported but
  // leaves m_available true.
  if (present == HWAPI_NotSupported)
    m_available = false;
  else if (present != HWAPI_Success)
    Check("initialize status", present);
  uint8_t dim = 0;
  // Bypasses Check, so a board without a dim value raises no message at start.
  m_hasDimValue = HWAPI_BacklightGetDimValue(&dim) == HWAPI_Success;
  m_suppressGetErrors = !m_available;
}

bool HwapiBacklight::Check(const char* operation, HWAPI_Result result) {
  if (result == HWAPI_Success) return true;
  // Reads are recognised by their text: a new read stays quiet only if it passes kGetText.
  const bool quietGet = m_suppressGetErrors && std::strcmp(operation, kGetText) == 0;
  if (!quietGet && m_reportErrors) SystemMessage::Error(FailureText(operation, result), SystemMessage::ActionContinue);
  return false;
}

bool HwapiBacklight::SwitchOn() { return Check("turn backlight on", HWAPI_BacklightOn()); }
bool HwapiBacklight::SwitchOff() { return Check("turn backlight off", HWAPI_BacklightOff()); }
bool HwapiBacklight::Dim() { return Check("dim backlight", HWAPI_BacklightDim()); }

bool HwapiBacklight::SetBrightness(uint8_t brightness) {
  return Check("set backlight value", m_volatileMode ? HWAPI_BacklightSetBrightnessVolatile(brightness)
                                                     : HWAPI_BacklightSetBrightness(brightness));
}

bool HwapiBacklight::GetBrightness(uint8_t& brightness) {
  return Check(kGetText, m_volatileMode ? HWAPI_BacklightGetBrightnessVolatile(&brightness)
                                        : HWAPI_BacklightGetBrightness(&brightness));
}

bool HwapiBacklight::GetDimValue(uint8_t& brightness) {
  return Check(kGetText, HWAPI_BacklightGetDimValue(&brightness));
}

bool HwapiBacklight::LearnDimValue() {
  if (m_volatileMode) {
    // The dim value is learnt from the stored brightness: carry the shown one over first.
    uint8_t current = 0;
    // If the read fails, && skips the write and the dim value is learnt from the brightness
    // already stored.
    if (GetBrightness(current) && !Check("learn dim value", HWAPI_BacklightSetBrightness(current))) return false;
  }
  return Check("learn dim value", HWAPI_BacklightLearnDimValue());
}

}  // namespace detail
}  // namespace Touch
}  // namespace KPN
