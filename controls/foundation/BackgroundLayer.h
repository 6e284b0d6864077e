// Fills the control's rectangle inside its frame with a colour: the active
// state condition's colour while a condition of style `StyleColour` holds, the blink
// colour in the blink phase when the layer blinks, else its own colour.
// A colour with alpha byte 0 fills nothing.
#pragma once

#include <cstdint>

#include "controls/foundation/Layer.h"

namespace KPN {
namespace Controls {

// Sets the clip to a rectangle for one draw and restores the previous clip.
class ClipGuard {
 public:
  explicit ClipGuard(const CGUIRect& rect);
  ~ClipGuard();
  ClipGuard(const ClipGuard&) = delete;
  ClipGuard& operator=(const ClipGuard&) = delete;

 private:
  CGUIRect m_previous;
};

class BackgroundLayer : public Layer {
 public:
  BackgroundLayer(Control* owner, const Layer* frameLayer, GUIColor_t colour, GUIColor_t blinkColour, bool blinks);

  bool Draw() override;
  void RegisterBlink() override;
  bool IsTransparent() const override { return (m_colour & 0xFF000000u) == 0; }

  // The colour the layer fills with now, the owner's alpha applied.
  GUIColor_t GetDrawColour() const;
  void SetColour(GUIColor_t colour) { m_colour = colour; }
  GUIColor_t GetColour() const { return m_colour; }

 private:
  GUIColor_t m_colour;
  GUIColor_t m_blinkColour;
  bool m_blinks;
};

}  // namespace Controls
}  // namespace KPN
