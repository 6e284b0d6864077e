// The animation part of a display object: it keeps animation layers and
// starts and stops them together.
#pragma once

#include <cstdint>
#include <memory>

namespace KPN {
namespace Controls {

class AnimationLayer;

class AnimationInterface {
 public:
  virtual ~AnimationInterface() = default;
  virtual void AddLayer(std::unique_ptr<AnimationLayer> layer) = 0;
  virtual void RunAnimation(bool run) = 0;
  virtual uint32_t GetLayerCount() const = 0;
  virtual uint16_t GetCurrentFrame() const = 0;
};

}  // namespace Controls
}  // namespace KPN
