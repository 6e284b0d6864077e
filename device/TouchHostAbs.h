// What the touch service and the backlight need of the runtime around them:
// the facade's system values and settings, and the screen manager's system
// windows. The runtime environment and the screen layer implement it; tests
// give a recording stand-in. Window requests may be posted from any thread.
#pragma once

#include <cstdint>

class Value;

namespace KPN {
namespace Touch {

class TouchHostAbs {
 public:
  virtual ~TouchHostAbs() = default;

  // The system value registered for the id, or null when the project has none.
  virtual Value* GetSystemValue(uint32_t id) = 0;
  // The runtime setting General.BacklightVolatile.
  virtual bool IsBacklightVolatile() = 0;

  // System window requests; rectangle and position in 16.16 fixed point.
  virtual void PostOpenWindow(uint32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool modal) = 0;
  virtual void PostCloseWindow(uint32_t id) = 0;
  virtual void PostMoveWindow(uint32_t id, int32_t x, int32_t y) = 0;
  // Whether the screen manager lists an open system window with that id.
  virtual bool IsWindowOpen(uint32_t id) = 0;
  // The animation of an open system window (nothing when it is not open):
  // the screen layer looks the window up by id and calls the window's own
  // operations of the same names.
  virtual uint32_t GetAnimationLayerCount(uint32_t id) = 0;
  virtual void LoadAnimation(uint32_t id, uint32_t animationIndex) = 0;
  virtual void RunAnimation(uint32_t id, bool run) = 0;

  // Ends the screen's modal state held for the lock windows.
  virtual void ReleaseModal() = 0;
  // Cancels a press in progress and re-evaluates the blinking objects.
  virtual void CancelPress() = 0;
  // Puts the overlay, if one is installed, back on top of the screen.
  virtual void RaiseOverlay() = 0;
};

}  // namespace Touch
}  // namespace KPN
