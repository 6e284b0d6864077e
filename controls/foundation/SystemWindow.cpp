/*
 * Forwards window operations to a display object and, where it has one, to its animation
 * interface. Both are held as plain pointers beside a reference to the animation source, so all of
 * them must outlive the window.
 */
#include "controls/foundation/SystemWindow.h"

#include <memory>

#include "controls/foundation/AnimationInterface.h"
#include "controls/foundation/AnimationLayer.h"
#include "controls/foundation/AnimationSourceAbs.h"
#include "controls/foundation/FrameProperties.h"
#include "platform/guikit/CGUICompositeObject.h"

namespace KPN {
namespace Controls {

// The cast gives null for a null display and for one without the interface; the animation calls
// then do nothing and the layer count is 0.
SystemWindow::SystemWindow(CGUICompositeObject* parent, CGUIObject* display, AnimationSourceAbs& animations)
    : m_parent(parent),
      m_display(display),
      m_animation(dynamic_cast<AnimationInterface*>(display)),
      m_animations(animations) {}

void SystemWindow::Move(const eC_Value& x, const eC_Value& y) {
  if (!m_display) return;
  m_display->SetRelXYPos(x, y);
  m_display->InvalidateArea();
}

void SystemWindow::LoadAnimation(uint32_t animationIndex) {
  if (!m_animation) return;
  std::unique_ptr<AnimationLayer> layer(new AnimationLayer(*m_animation, m_animation->GetCurrentFrame(),
                                                           FrameProperties(),
                                                           m_animations.GetAnimationImages(animationIndex)));
  // Ownership of the layer passes to the animation interface here.
  m_animation->AddLayer(std::move(layer));
}

void SystemWindow::RunAnimation(bool run) {
  if (m_animation) m_animation->RunAnimation(run);
}

uint32_t SystemWindow::GetAnimationLayerCount() const { return m_animation ? m_animation->GetLayerCount() : 0; }

void SystemWindow::Raise() {
  // A display object that lies in no parent has nothing to rise above.
  if (!m_display || !m_parent) return;
  // Removing first keeps the object from being listed twice; adding it again places it after its
  // siblings.
  m_parent->RemoveObject(m_display);
  m_parent->AddObject(m_display);
  m_display->InvalidateArea();
}

}  // namespace Controls
}  // namespace KPN
