#include "controls/foundation/AnimationLayer.h"

#include <utility>

namespace KPN {
namespace Controls {

AnimationLayer::AnimationLayer(AnimationInterface& owner, uint16_t currentFrame, const FrameProperties& properties,
                               std::vector<ImageResource_t> frames)
    : m_owner(owner), m_currentFrame(currentFrame), m_properties(properties), m_frames(std::move(frames)) {}

}  // namespace Controls
}  // namespace KPN
