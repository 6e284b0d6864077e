// The layers of appearance records over the controls' layer classes: a
// text style record gives a background and a text layer, a background
// record a background layer. A frame record gives the picture layer's
// background (its colour and blink colour); the picture itself is the
// image layer's, which draws nothing yet.
#pragma once

#include "screen/items/SerializedItem.h"

namespace KPN {
namespace DeSer {

class AppearanceLayers : public AppearanceLayersAbs {
 public:
  Controls::Layer* MakeTextBackgroundLayer(Controls::Control& control, const uint8_t* textStyle) override;
  Controls::Layer* MakeTextLayer(Controls::Control& control, const uint8_t* textStyle, bool immediate) override;
  Controls::Layer* MakeBackgroundLayer(Controls::Control& control, uint32_t firstColour, uint32_t secondColour,
                                       bool blink) override;
  Controls::Layer* MakeFrameLayer(Controls::Control& control, const uint8_t* frame) override;
};

}  // namespace DeSer
}  // namespace KPN
