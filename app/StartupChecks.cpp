#include "app/StartupChecks.h"

#include "app/SplashScreen.h"
#include "platform/drivers/DriverSettings.h"
#include "utility/ShowMessageBox.h"
#include "utility/ShutDownError.h"

namespace App {

void CheckColourDepth() {
    const uint32_t bits = drivers::GetNumber("Display.ColorDepth", 32);
    if (bits <= 8)
        throw ShutDownError(
            "Display color depth validation error. The color depth of the device must be at least 16 bit.");
}

void WarnPortraitWithoutAcceleration() {
    const uint32_t orientation = drivers::GetNumber("Display.Orientation", 0);
    const bool portrait = orientation == 90 || orientation == 270;
    if (!portrait || drivers::GetNumber("Board.Acceleration", 1) != 0) return;
    KPN::Utility::ShowMessageBox(
        "2D Acceleration warning",
        "The device is in portrait mode. Currently, 2D acceleration is turned off. It is highly recommended to "
        "enable this setting when screen rotation is set to portrait mode before using Kaveno runtime.",
        KPN::Utility::System::MT::TopMost | KPN::Utility::System::MT::IconWarning);
    Splash::Repaint();
}

} // namespace App
