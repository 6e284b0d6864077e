// The layers of appearance records over the controls' layer classes: a
// text style record gives a background and a text layer, a background
// record a background layer, a frame record a picture layer: an image
// layer, or an animation layer when bit 0 of its byte 24 is set.
#pragma once

#include "controls/foundation/FrameProperties.h"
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
  // The picture layer of converted frame properties.
  static Controls::Layer* MakePictureLayer(Controls::Control& control, const Controls::FrameProperties& properties);
};

}  // namespace DeSer
}  // namespace KPN
