// Marks a control whose state condition holds (locked, not available)
// without changing its own drawing: style `kHatch` draws a hatch of
// crossing diagonal lines over the control, style `kFill` covers it with the
// condition's colour at alpha 0xC0. Both stay inside the control's frame.
#pragma once

#include <cstdint>

#include "controls/foundation/Layer.h"

namespace KPN {
namespace Controls {

class StateOverlayLayer : public Layer {
 public:
  static constexpr uint8_t kHatch = 3;
  static constexpr uint8_t kFill = 4;
  static constexpr uint8_t kFillAlpha = 0xC0;

  StateOverlayLayer(Control* owner, const Layer* frameLayer, uint8_t style, uint32_t colour);

  bool Draw() override;

  uint8_t GetStyle() const { return m_style; }
  uint32_t GetColour() const { return m_colour; }

 private:
  uint32_t m_colour;
  uint8_t m_style;
};

}  // namespace Controls
}  // namespace KPN
