// The display check of the boot that stops a start: the colour depth of the
// screen.
#pragma once

namespace App {

// ShutDownError when the screen has 8 bits per pixel or less, or its depth
// cannot be determined.
void CheckColourDepth();

} // namespace App
