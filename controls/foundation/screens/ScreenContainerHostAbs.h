// What a screen container asks of the screen manager that shows it: the
// header screen that the per-type look-ups ask first, the foremost screen,
// whether an object must be drawn in the current pass, the blinking of a
// screen's objects and the screen's inactivity time-out. The screen manager
// implements it; without one (null) a container is alone on the display.
#pragma once

#include <cstdint>

class CGUIObject;

namespace KPN {
namespace Controls {

class ScreenContainer;

class ScreenContainerHostAbs {
 public:
  virtual ~ScreenContainerHostAbs() = default;
  // The header screen shown with the main screen; null when none.
  virtual ScreenContainer* GetHeaderScreen() = 0;
  // The screen in front of all others (a pop-up or the main screen).
  virtual ScreenContainer* GetForemostScreen() = 0;
  // The object must be drawn in the current drawing pass.
  virtual bool NeedsDrawing(const CGUIObject& object) = 0;
  // Re-evaluates the blinking of every object of the screen.
  virtual void UpdateBlinkingObjects(ScreenContainer& screen) = 0;
  // Keeps the time-out screen and sets the screen's inactivity timer to the
  // period (milliseconds; 0 disables it).
  virtual void SetScreenTimeout(uint32_t milliseconds, uint16_t timeoutScreen) = 0;
};

}  // namespace Controls
}  // namespace KPN
