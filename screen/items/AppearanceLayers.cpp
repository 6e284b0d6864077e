/*
 * Turns appearance records into newly allocated layers for a control. Text and frame records are
 * first converted from raw bytes to property objects, while plain backgrounds take their colours
 * directly. Each layer is built with the control and its frame layer; no pointer to it is kept
 * here, so the caller gets the sole result.
 */
#include "screen/items/AppearanceLayers.h"

#include "controls/foundation/AnimationLayer.h"
#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/ImageLayer.h"
#include "controls/foundation/Control.h"
#include "controls/foundation/StyleRecords.h"
#include "controls/foundation/TextLayer.h"
#include "project/file/ByteFields.h"

namespace KPN {
namespace DeSer {

Controls::Layer* AppearanceLayers::MakeTextBackgroundLayer(Controls::Control& control, const uint8_t* textStyle) {
  Controls::VisualProperties properties;
  Controls::ConvertTextStyle(properties, textStyle);
  // Blinking is one flag of the converted style. Both colours are passed on whether or not it is
  // set.
  const bool blinks =
      (properties.bytes[Controls::VisualProperties::kFlags] & Controls::VisualProperties::kBackgroundBlinks) != 0;
  return new Controls::BackgroundLayer(&control, control.GetFrameLayer(), properties.GetBackgroundColor(),
                                       properties.GetBlinkColor(), blinks);
}

Controls::Layer* AppearanceLayers::MakeTextLayer(Controls::Control& control, const uint8_t* textStyle, bool) {
  Controls::VisualProperties properties;
  // The conversion has to come first, because it fills the properties; the no-background flag is
  // then or-ed in, which leaves the record's other flags as they are.
  Controls::ConvertTextStyle(properties, textStyle);
  // The background is its own layer.
  properties.bytes[Controls::VisualProperties::kFlags] |= Controls::VisualProperties::kNoBackground;
  return new Controls::TextLayer(&control, control.GetFrameLayer(), properties, false);
}

Controls::Layer* AppearanceLayers::MakeBackgroundLayer(Controls::Control& control, uint32_t firstColour,
                                                       uint32_t secondColour, bool blink) {
  return new Controls::BackgroundLayer(&control, control.GetFrameLayer(), firstColour, secondColour, blink);
}

Controls::Layer* AppearanceLayers::MakeFrameLayer(Controls::Control& control, const uint8_t* frame) {
  Controls::FrameProperties properties;
  Controls::ConvertFrameStyle(properties, frame);
  return MakePictureLayer(control, properties);
}

Controls::Layer* AppearanceLayers::MakePictureLayer(Controls::Control& control,
                                                    const Controls::FrameProperties& properties) {
  // Bit 0 alone decides: 0x03 gives an animation, 0x02 an image.
  if (properties.bytes[Controls::ImageLayer::kKindBits] & 1)
    return new Controls::AnimationLayer(&control, control.GetFrameLayer(), properties, 0);
  return new Controls::ImageLayer(&control, control.GetFrameLayer(), properties, 0);
}

}  // namespace DeSer
}  // namespace KPN
