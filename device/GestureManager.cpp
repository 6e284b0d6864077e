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
  m_underGesture.erase(std::remove(m_underGesture.begin(), m_underGesture.end(), target), m_underGesture.end());
}

void GestureManager::SetGestureActive(bool on, const int32_t* x, const int32_t* y) {
  if (on == m_gestureActive) return;
  if (!on) {
    if (m_activeTarget) m_activeTarget->EndGesture();
    m_activeTarget = nullptr;
    m_underGesture.clear();
    m_gestureActive = false;
    return;
  }
  if (!x || !y) return;
  const void* object = m_hitTest ? m_hitTest(*x, *y) : nullptr;
  m_underGesture.clear();
  if (object) {
    for (GestureTargetAbs* target : m_targets) {
      const void* covered = target->GetGuiObject();
      if (covered == object || (m_contains && m_contains(covered, object))) m_underGesture.push_back(target);
    }
    // Innermost first: a target inside another one comes before it.
    const auto inside = [this](GestureTargetAbs* a, GestureTargetAbs* b) {
      return a->GetGuiObject() != b->GetGuiObject() && m_contains && m_contains(b->GetGuiObject(), a->GetGuiObject());
    };
    std::stable_sort(m_underGesture.begin(), m_underGesture.end(), inside);
    if (!m_underGesture.empty()) {
      m_activeTarget = m_underGesture.front();
      m_activeTarget->BeginGesture();
    }
  }
  m_gestureActive = true;
}

int GestureManager::SwipeKindOf(int scrollDirection) {
  switch (scrollDirection) {
    case guikit::kScrollUp: return 3;
    case guikit::kScrollDown: return 1;
    case guikit::kScrollLeft: return 2;
    case guikit::kScrollRight: return 4;
    default: return 0;
  }
}

bool GestureManager::Swipe(int kind, int32_t distance) {
  if (!m_gestureActive) return false;
  // A target may leave the list while it handles the swipe.
  const std::vector<GestureTargetAbs*> targets = m_underGesture;
  for (GestureTargetAbs* target : targets) {
    if (std::find(m_underGesture.begin(), m_underGesture.end(), target) == m_underGesture.end()) continue;
    if (target->OnSwipe(kind, distance)) return true;
  }
  return false;
}

}  // namespace Touch
}  // namespace KPN
