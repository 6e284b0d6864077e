#include "app/StartupChecks.h"

#include "device/Hwapi.h"
#include "device/LoggerSetup.h"
#include "platform/drivers/DriverSettings.h"
#include "utility/MessageBox.h"
#include "utility/ShowMessageBox.h"
#include "utility/ShutDownError.h"

#include <stdexcept>

namespace App {

namespace {

// The device checks report a refusal as a plain error; a refused start ends
// in order, with exit code 5 and the text shown to the operator.
template <class Check>
void RefuseStartOnError(Check check) {
  try {
    check();
  } catch (const ShutDownError&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw ShutDownError(e.what());
  }
}

}  // namespace

void CheckOperatingSystem() { RefuseStartOnError(&KPN::Utility::CheckOSVersion); }

void CheckPowerFailStart() { RefuseStartOnError(&KPN::Utility::CheckPowerFail); }

void CheckColourDepth() {
  uint16_t bits = 0;
  if (HWAPI_DisplayGetColorDepth(&bits) != HWAPI_Success || bits <= 8)
    throw ShutDownError("Display color depth validation error. The color depth of the device must be at least 16 bit.");
}

bool IsDisplayPortrait() {
  // The display's rotation in degrees, as the device's display settings report it.
  const uint32_t degrees = drivers::GetNumber("Display.Orientation", 0) % 360;
  return degrees == 90 || degrees == 270;
}

bool WarnAboutPortraitWithoutAcceleration() {
  if (!IsDisplayPortrait()) return false;
  uint8_t acceleration = 0;
  // A board that cannot tell counts as acceleration off: the warning is
  // the safer side.
  if (HWAPI_BoardGetAcceleration(&acceleration) == HWAPI_Success && acceleration != 0) return false;
  KPN::Utility::ShowMessageBox(
      "2D Acceleration warning",
      "The device is in portrait mode. Currently, 2D acceleration is turned off. It is highly recommended to "
      "enable this setting when screen rotation is set to portrait mode before using Kaveno runtime.",
      KPN::Utility::System::MT::TopMost | KPN::Utility::System::MT::IconWarning);
  return true;
}

}  // namespace App
