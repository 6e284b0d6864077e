// A display object for a system window while no control with a real
// animation exists: a kit object that keeps the layers it is given and
// whether they run, stays on frame 0 and draws nothing.
#pragma once

#include <memory>
#include <vector>

#include "controls/foundation/AnimationInterface.h"
#include "controls/foundation/AnimationLayer.h"
#include "platform/guikit/CGUIObject.h"

namespace KPN {
namespace Controls {

class AnimatedObjectNull : public CGUIObject, public AnimationInterface {
 public:
  AnimatedObjectNull(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                     const eC_Value& height);
  ~AnimatedObjectNull() override;

  void AddLayer(std::unique_ptr<AnimationLayer> layer) override;
  void RunAnimation(bool run) override { m_running = run; }
  uint32_t GetLayerCount() const override { return static_cast<uint32_t>(m_layers.size()); }
  uint16_t GetCurrentFrame() const override { return 0; }

  bool IsRunning() const { return m_running; }
  const AnimationLayer* GetLayer(uint32_t index) const {
    return index < m_layers.size() ? m_layers[index].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<AnimationLayer>> m_layers;
  bool m_running = false;
};

}  // namespace Controls
}  // namespace KPN
