// How lists react to the finger: the drag threshold and the decay of
// kinetic scrolling, read once from the registry with defaults chosen by
// the touch controller. GUI thread only; the cached values have no lock.
#pragma once

#include <cstdint>

namespace KPN {
namespace Controls {

// The touch controller's identification, 0xFFFFFFFF when it is unavailable
// (asked again at the next call then).
uint32_t GetTouchControllerId();
// Pixels a touch must move before a list takes it as a drag.
int32_t GetDragSensitivity();
// Factor applied to the kinetic-scrolling speed at every animation step.
float GetScrollListAcceleration();
// Forgets the cached values, so that the next query reads them again.
void ResetTouchSettings();

}  // namespace Controls
}  // namespace KPN
