// The display checks of the boot: the colour depth of the screen, which
// stops a start, and the portrait warning, which only warns.
#pragma once

namespace App {

// ShutDownError when the screen has 8 bits per pixel or less, or its depth
// cannot be determined.
void CheckColourDepth();

// True when the display is turned by 90 or 270 degrees.
bool IsDisplayPortrait();

// Warns the operator (a box, the start goes on) when the display is in
// portrait mode and the board's 2D acceleration is off; true when it warned.
bool WarnAboutPortraitWithoutAcceleration();

} // namespace App
