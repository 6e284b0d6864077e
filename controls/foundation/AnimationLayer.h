// A layer that plays a project animation (a sequence of kit images) inside
// the display object whose animation interface holds it.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/foundation/FrameProperties.h"
#include "platform/guikit/GUITypes.h"

namespace KPN {
namespace Controls {

class AnimationInterface;

class AnimationLayer {
 public:
  // frames: the kit images of the animation, first frame first; empty when
  // the project has no such animation (the layer then shows nothing).
  AnimationLayer(AnimationInterface& owner, uint16_t currentFrame, const FrameProperties& properties,
                 std::vector<ImageResource_t> frames);

  AnimationInterface& GetOwner() const { return m_owner; }
  uint16_t GetCurrentFrame() const { return m_currentFrame; }
  const FrameProperties& GetProperties() const { return m_properties; }
  const std::vector<ImageResource_t>& GetFrames() const { return m_frames; }

 private:
  AnimationInterface& m_owner;
  uint16_t m_currentFrame;
  FrameProperties m_properties;
  std::vector<ImageResource_t> m_frames;
};

}  // namespace Controls
}  // namespace KPN
