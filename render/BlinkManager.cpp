/*
 * Keeps a set of plain object pointers and one shared phase, which the kit's timer flips through
 * DoAnimate. The set owns nothing, so an object has to be removed before it is destroyed, or the
 * next tick would use a dangling pointer.
 */
#include "render/BlinkManager.h"

#include "platform/guikit/CGUIObject.h"

namespace KPN {
namespace Controls {

namespace {
BlinkManager* g_installed = nullptr;
}

BlinkManager::BlinkManager(CoverCheck coverCheck) : m_coverCheck(std::move(coverCheck)) {}

BlinkManager::~BlinkManager() {
  StopAnimation();
  m_objects.clear();
  m_phase = false;
  // Only the installed manager clears the pointer, so destroying another one leaves the installed
  // one in place.
  if (g_installed == this) g_installed = nullptr;
}

BlinkManager* BlinkManager::Instance() { return g_installed; }

void BlinkManager::Install(BlinkManager* manager) { g_installed = manager; }

bool BlinkManager::Add(CGUIObject* object) {
  const bool added = object && m_objects.insert(object).second;
  // Registering again would restart the period, so only an idle manager
  // registers.
  if (!m_objects.empty() && !IsAnimating()) StartAnimation(kPeriodMs);
  return added;
}

bool BlinkManager::Remove(CGUIObject* object) {
  if (m_objects.erase(object) == 0) return false;
  if (m_objects.empty()) StopAnimation();
  return true;
}

void BlinkManager::Clear() {
  StopAnimation();
  m_objects.clear();
  m_phase = false;
}

void BlinkManager::DoAnimate(const eC_Value&) {
  m_phase = !m_phase;
  // The cover check runs inside this loop, so it must not add or remove objects.
  for (CGUIObject* object : m_objects) {
    if (object->IsInvisible()) continue;
    if (m_coverCheck && m_coverCheck(object)) continue;
    object->InvalidateArea();
  }
}

}  // namespace Controls
}  // namespace KPN
