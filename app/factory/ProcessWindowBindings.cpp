#include "app/factory/ProcessWindowBindings.h"

#include "device/GestureManager.h"
#include "device/Touchscreen.h"
#include "project/ProjectAbs.h"

namespace Factory {

// The touch service looked up at each message: it may come and go with the
// project while the window lives.
void TouchLockOfProject::SetTouchLock(bool on) {
  if (KPN::Touch::Touchscreen* touch = m_project.GetTouchService()) touch->SetDisabledIndicator(on);
}

void TouchLockOfProject::SetTouchLockEx(bool on) {
  if (KPN::Touch::Touchscreen* touch = m_project.GetTouchService()) touch->SetLockedIndicator(on);
}

void GestureSinkOfManager::SetGestureActive(bool active, int32_t x, int32_t y) {
  m_current.active = active;
  KPN::Touch::GestureManager::Instance().SetGestureActive(active, &x, &y);
}

bool GestureSinkOfManager::IsGestureActive() { return KPN::Touch::GestureManager::Instance().IsGestureActive(); }

void GestureSinkOfManager::Swipe(int kind, int32_t distance) {
  KPN::Touch::GestureManager::Instance().Swipe(kind, distance);
}

}  // namespace Factory
