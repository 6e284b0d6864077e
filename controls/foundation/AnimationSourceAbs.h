// Where the kit images of a project animation come from: the runtime
// environment knows the project's animations, the GUI runner their images.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/guikit/GUITypes.h"

namespace KPN {
namespace Controls {

class AnimationSourceAbs {
 public:
  virtual ~AnimationSourceAbs() = default;
  // The frames of the animation with that index, first frame first; empty
  // when the project has none.
  virtual std::vector<ImageResource_t> GetAnimationImages(uint32_t index) = 0;
};

}  // namespace Controls
}  // namespace KPN
