// The frames of a project animation as kit images: the runtime environment
// names the frame image indexes of the animation, the GUI runner gives their
// kit images, requested so that they load.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controls/foundation/AnimationSourceAbs.h"

class RunnerGUI;

namespace KPN {
namespace Controls {

class RunnerAnimationSource : public AnimationSourceAbs {
 public:
  // The project image indexes of the animation's frames; empty when the
  // project has no animation of that index.
  typedef std::function<std::vector<uint32_t>(uint32_t animationIndex)> FrameIndexes;

  RunnerAnimationSource(RunnerGUI& runner, FrameIndexes frameIndexes);
  std::vector<ImageResource_t> GetAnimationImages(uint32_t index) override;

 private:
  RunnerGUI& m_runner;
  FrameIndexes m_frameIndexes;
};

}  // namespace Controls
}  // namespace KPN
