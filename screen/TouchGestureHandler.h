// Receives the platform's gesture messages on the process window, fills the
// touch gesture manager's current gesture and wakes the GUI model with the
// registered message "TouchGestureMessage". Also handles the touch-lock
// message with which another program locks or unlocks the touch screen.
#pragma once

#include "platform/guikit/GUIGesture.h"

#include <cstdint>

namespace Wnd {

// What the handler needs of the touch gesture manager.
class GestureSink {
 public:
  using Gesture = guikit::TouchGestureRecord;
  virtual ~GestureSink() = default;
  virtual Gesture& Current() = 0;
  // Position in 16.16 fixed point.
  virtual void SetGestureActive(bool active, int32_t x = 0, int32_t y = 0) = 0;
  virtual bool IsGestureActive() = 0;
  // A swipe of the active gesture: kind `ScrollGestureTarget::ContentUp`
  // content moved up, `ContentRight` right, `ContentDown` down, `ContentLeft`
  // left; distance in 16.16 pixels.
  virtual void Swipe(int kind, int32_t distance) {
    (void)kind;
    (void)distance;
  }
};

// What the touch-lock message drives (the facade's touch object).
class TouchLockTarget {
 public:
  virtual ~TouchLockTarget() = default;
  virtual void SetTouchLock(bool on) = 0;
  virtual void SetTouchLockEx(bool on) = 0;
};

// The platform's gesture record that a gesture message's lParam points to.
using GestureInfo = guikit::GestureInfo;
using guikit::GID_DIRECTMANIPULATION;
using guikit::GID_PAN;
using guikit::GID_SCROLL;

class TouchGestureHandler {
 public:
  explicit TouchGestureHandler(GestureSink* gestures);

  // The gesture message (0x119); returns the window procedure's result.
  LRESULT OnGesture(HWND window, WPARAM wParam, LPARAM lParam);
  // The registered touch-lock message; the code is in bits 8 to 15 of wParam.
  static void OnTouchLock(TouchLockTarget* target, WPARAM wParam);

  static const char* const kTouchLockMessageName;
  static const char* const kGestureMessageName;

  // The swipe kind of a scroll gesture's direction (0 for none): scrolling
  // down moves the content up, scrolling right moves it left.
  static int SwipeKind(int direction);
  // How far one scroll step moves the content (pixels).
  static constexpr int kPixelsPerStep = 120;

 private:
  void Notify(HWND window, const GestureInfo& info);
  GestureSink* m_gestures;
};

}  // namespace Wnd
