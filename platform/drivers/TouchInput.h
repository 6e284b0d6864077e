// Whether the simulated touch controller passes touches on: the touch
// driver's disable request stops them until its enable request, as a real
// controller does. The display's pointer input (the mouse standing in for
// the touch screen) asks here before it reaches a window. The state lives as
// long as the process: a controller forgets it at power-up.
#pragma once

namespace drivers {

bool IsTouchInputEnabled();

}  // namespace drivers
