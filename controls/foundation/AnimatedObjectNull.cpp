/*
 * Sets up the kit object and takes ownership of the layers added to it.
 */
#include "controls/foundation/AnimatedObjectNull.h"

#include <utility>

namespace KPN {
namespace Controls {

AnimatedObjectNull::AnimatedObjectNull(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y,
                                       const eC_Value& width, const eC_Value& height)
    : CGUIObject(parent, x, y, width, height) {}

AnimatedObjectNull::~AnimatedObjectNull() = default;

void AnimatedObjectNull::AddLayer(std::unique_ptr<AnimationLayer> layer) {
  // A null layer is dropped, so null from GetLayer means an index out of range.
  if (layer) m_layers.push_back(std::move(layer));
}

}  // namespace Controls
}  // namespace KPN
