// The animation source of a runtime without project animations.
#pragma once

#include "controls/foundation/AnimationSourceAbs.h"

namespace KPN {
namespace Controls {

class AnimationSourceNull : public AnimationSourceAbs {
 public:
  std::vector<ImageResource_t> GetAnimationImages(uint32_t) override { return {}; }
};

}  // namespace Controls
}  // namespace KPN
