/*
 * Turns the appearance records that follow an item's own record into layers of its control. The
 * header's kind fixes the record layout, and the item's appearance count says how many states are
 * read, one after the other, from the stream. The layers themselves come from the environment's
 * maker, so the code here settles only record sizes, their order and the layers per state.
 */
#include "screen/items/SerializedItem.h"

#include <cstring>

#include "controls/foundation/Control.h"
#include "project/file/ByteFields.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "utility/FileStream.h"

namespace KPN {
namespace DeSer {

namespace {

// A null layer is dropped here, but its record has been read by then, so the stream still stands
// at the start of the next state.
void Add(Controls::Control& control, Controls::Layer* layer) {
  if (layer) control.AddLayer(layer);
}

}  // namespace

void SerializedItem::DeserializeAttachments(Utility::FileStream& stream, Controls::Control& control) {
  AppearanceLayersAbs& layers = m_context.environment.GetAppearanceLayers();
  const bool immediate = m_context.header.TextModeImmediate();
  // The count must match the states stored in the file, because the reads move the shared stream:
  // kind 5 with a count of 3 takes 3 * (36 + 32) = 204 bytes.
  for (uint8_t i = 0; i < m_appearanceCount; ++i) {
    switch (m_context.header.AppearanceKind()) {
      case ObjectHeader::kAppearanceText: {
        ClearedRecord<AppearanceLayersAbs::kTextStyleSize> style(stream);
        control.SetLayersPerState(2);
        Add(control, layers.MakeTextBackgroundLayer(control, style.bytes));
        Add(control, layers.MakeTextLayer(control, style.bytes, immediate));
        break;
      }
      case ObjectHeader::kAppearanceBackground: {
        ClearedRecord<AppearanceLayersAbs::kBackgroundSize> background(stream);
        Add(control, layers.MakeBackgroundLayer(control, U32At(background.bytes, 0), U32At(background.bytes, 4),
                                                (background.bytes[8] & 1) != 0));
        break;
      }
      case ObjectHeader::kAppearanceFrame: {
        ClearedRecord<AppearanceLayersAbs::kFrameSize> frame(stream);
        control.SetLayersPerState(1);
        Add(control, layers.MakeFrameLayer(control, frame.bytes));
        break;
      }
      case ObjectHeader::kAppearanceFrameText: {
        ClearedRecord<AppearanceLayersAbs::kFrameSize> frame(stream);
        ClearedRecord<AppearanceLayersAbs::kTextStyleSize> style(stream);
        control.SetLayersPerState(2);
        Add(control, layers.MakeFrameLayer(control, frame.bytes));
        Add(control, layers.MakeTextLayer(control, style.bytes, immediate));
        break;
      }
      case ObjectHeader::kAppearanceTwoFrames: {
        ClearedRecord<AppearanceLayersAbs::kFrameSize> first(stream);
        ClearedRecord<AppearanceLayersAbs::kFrameSize> second(stream);
        control.SetLayersPerState(2);
        Add(control, layers.MakeFrameLayer(control, first.bytes));
        Add(control, layers.MakeFrameLayer(control, second.bytes));
        break;
      }
      // The record size of any other kind is not known here, so the loop ends without moving the
      // stream.
      default: return;
    }
  }
}

}  // namespace DeSer
}  // namespace KPN
