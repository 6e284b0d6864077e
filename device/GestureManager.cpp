#include "device/GestureManager.h"

#include <algorithm>

namespace KPN {
namespace Touch {

namespace {
GestureManager* g_manager = nullptr;
}

GestureManager& GestureManager::Instance() {
  if (!g_manager) g_manager = new GestureManager();
  return *g_manager;
}

void GestureManager::Destroy() {
  delete g_manager;
  g_manager = nullptr;
}

void GestureManager::SetHitTest(const HitTest& hitTest, const Contains& contains) {
  m_hitTest = hitTest;
  m_contains = contains;
}

void GestureManager::Register(GestureTargetAbs* target) { m_targets.push_back(target); }

void GestureManager::Unregister(GestureTargetAbs* target) {
  auto it = std::find(m_targets.begin(), m_targets.end(), target);
  if (it != m_targets.end()) m_targets.erase(it);
  if (m_activeTarget == target) m_activeTarget = nullptr;
}

void GestureManager::SetGestureActive(bool on, const int32_t* x, const int32_t* y) {
  if (on == m_gestureActive) return;
  if (!on) {
    if (m_activeTarget) m_activeTarget->EndGesture();
    m_activeTarget = nullptr;
    m_gestureActive = false;
    return;
  }
  if (!x || !y) return;
  const void* object = m_hitTest ? m_hitTest(*x, *y) : nullptr;
  if (object) {
    for (GestureTargetAbs* target : m_targets) {
      const void* covered = target->GetGuiObject();
      if (covered == object || (m_contains && m_contains(covered, object))) {
        target->BeginGesture();
        m_activeTarget = target;
        break;
      }
    }
  }
  m_gestureActive = true;
}

}  // namespace Touch
}  // namespace KPN
