// The device checks of the start: the operating-system image and the
// power-fail flag, the colour depth of the screen, all of which stop a
// start, and the portrait warning, which only warns.
#pragma once

namespace App {

// ShutDownError, with the device check's own text, when the operating-system
// image is outdated or its version cannot be read.
void CheckOperatingSystem();

// ShutDownError "Startup after power fail denied. Please reboot the panel."
// when the board reports a start after a power failure.
void CheckPowerFailStart();

// ShutDownError when the screen has 8 bits per pixel or less, or its depth
// cannot be determined.
void CheckColourDepth();

// True when the display is turned by 90 or 270 degrees.
bool IsDisplayPortrait();

// Warns the operator (a box, the start goes on) when the display is in
// portrait mode and the board's 2D acceleration is off; true when it warned.
bool WarnAboutPortraitWithoutAcceleration();

}  // namespace App
