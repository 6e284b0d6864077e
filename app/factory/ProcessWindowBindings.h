// What the process window's procedure drives in a runtime process: the
// touch-lock message reaches the facade's touch service (its disabled and
// locked indicators), and the platform's gestures fill the process-wide
// gesture record and start or end the gesture of the touch gesture manager.
#pragma once

#include "screen/TouchGestureHandler.h"

class ProjectAbs;

namespace Factory {

class TouchLockOfProject : public Wnd::TouchLockTarget {
 public:
  explicit TouchLockOfProject(ProjectAbs& project) : m_project(project) {}
  void SetTouchLock(bool on) override;
  void SetTouchLockEx(bool on) override;

 private:
  ProjectAbs& m_project;
};

class GestureSinkOfManager : public Wnd::GestureSink {
 public:
  Gesture& Current() override { return m_current; }
  void SetGestureActive(bool active, int32_t x, int32_t y) override;
  bool IsGestureActive() override;
  void Swipe(int kind, int32_t distance) override;

 private:
  Gesture m_current;
};

}  // namespace Factory
