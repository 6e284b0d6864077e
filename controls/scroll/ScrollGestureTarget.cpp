/*
 * Construction registers and destruction unregisters, so the manager's pointer to this object is
 * withdrawn before the object goes.
 */
#include "controls/scroll/ScrollGestureTarget.h"

namespace KPN {
namespace Controls {

ScrollGestureTarget::ScrollGestureTarget(const CGUIObject& object) : m_object(&object) {
  Touch::GestureManager::Instance().Register(this);
}

ScrollGestureTarget::~ScrollGestureTarget() { Touch::GestureManager::Instance().Unregister(this); }

}  // namespace Controls
}  // namespace KPN
