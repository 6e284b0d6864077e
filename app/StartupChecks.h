// The display checks of the boot that stop or warn a start: the colour depth
// of the screen and a portrait display without 2D acceleration.
#pragma once

namespace App {

// ShutDownError when the screen has 8 bits per pixel or less, or its depth
// cannot be determined.
void CheckColourDepth();
// Shows the "2D Acceleration warning" box when the display is turned by a
// quarter and the board's 2D acceleration is off; the start goes on.
void WarnPortraitWithoutAcceleration();

} // namespace App
