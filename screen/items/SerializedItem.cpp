#include "screen/items/SerializedItem.h"

#include <cstring>

#include "controls/foundation/Control.h"
#include "project/file/ByteFields.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "utility/FileStream.h"

namespace KPN {
namespace DeSer {

namespace {

// A record cleared first, so that a short read at the end of the file
// leaves zeros behind what was read.
template <std::size_t N>
struct Record {
  uint8_t bytes[N];
  explicit Record(Utility::FileStream& stream) {
    std::memset(bytes, 0, N);
    stream.Read(bytes, N);
  }
};

void Add(Controls::Control& control, Controls::Layer* layer) {
  if (layer) control.AddLayer(layer);
}

}  // namespace

void SerializedItem::DeserializeAttachments(Utility::FileStream& stream, Controls::Control& control) {
  AppearanceLayersAbs& layers = m_context.environment.GetAppearanceLayers();
  const bool immediate = m_context.header.TextModeImmediate();
  for (uint8_t i = 0; i < m_appearanceCount; ++i) {
    switch (m_context.header.AppearanceKind()) {
      case 0: {
        Record<AppearanceLayersAbs::kTextStyleSize> style(stream);
        control.SetLayersPerState(2);
        Add(control, layers.MakeTextBackgroundLayer(control, style.bytes));
        Add(control, layers.MakeTextLayer(control, style.bytes, immediate));
        break;
      }
      case 1: {
        Record<AppearanceLayersAbs::kBackgroundSize> background(stream);
        Add(control, layers.MakeBackgroundLayer(control, U32At(background.bytes, 0), U32At(background.bytes, 4),
                                                (background.bytes[8] & 1) != 0));
        break;
      }
      case 2: {
        Record<AppearanceLayersAbs::kFrameSize> frame(stream);
        control.SetLayersPerState(1);
        Add(control, layers.MakeFrameLayer(control, frame.bytes));
        break;
      }
      case 5: {
        Record<AppearanceLayersAbs::kFrameSize> frame(stream);
        Record<AppearanceLayersAbs::kTextStyleSize> style(stream);
        control.SetLayersPerState(2);
        Add(control, layers.MakeFrameLayer(control, frame.bytes));
        Add(control, layers.MakeTextLayer(control, style.bytes, immediate));
        break;
      }
      case 6: {
        Record<AppearanceLayersAbs::kFrameSize> first(stream);
        Record<AppearanceLayersAbs::kFrameSize> second(stream);
        control.SetLayersPerState(2);
        Add(control, layers.MakeFrameLayer(control, first.bytes));
        Add(control, layers.MakeFrameLayer(control, second.bytes));
        break;
      }
      default:
        return;
    }
  }
}

}  // namespace DeSer
}  // namespace KPN
