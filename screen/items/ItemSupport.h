// What the creators of operable items share: the runtime environment and
// frame settings of the screen being read, the display formatter of an
// item's tag, the binding of the header's tags and the hand-over of the
// finished object to its parent.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/foundation/TableColors.h"
#include "screen/items/SerializedItemFactory.h"

class CGUIObject;
class DisplayableValue;
class ProjectAbs;

namespace KPN {
namespace Utility {
class DateTime;
}
namespace Controls {
class Control;
class FormattedValueSource;
class ScreenContainerBuildAbs;
}  // namespace Controls
namespace DeSer {

// The facade of the screen's container, else the runner's; null without.
ProjectAbs* RuntimeEnvironmentOf(Controls::ScreenContainerBuildAbs& screen);
// The process's frame settings (defaults without a facade).
const Controls::TableColors& FrameSettingsOf(Controls::ScreenContainerBuildAbs& screen);

// The GUI runner's clock record (a spare one without a runner).
Utility::DateTime& RunnerClock();

// Display mode 4: the value as such.
constexpr uint8_t kPlainDisplayMode = 4;
constexpr uint32_t kNoTag = 0xFFFFFFFFu;

// The formatter of a tag id with the screen environment's unit conversion
// table when withTable is set.
std::unique_ptr<DisplayableValue> MakeDisplayable(const ItemContext& context, uint32_t tagId, uint8_t numberFormat,
                                                  bool withTable, uint16_t conversionIndex, uint8_t displayMode);

// The value source of a tag item over that formatter; null for no tag.
Controls::FormattedValueSource* MakeValueSource(const ItemContext& context, uint32_t tagId, uint8_t numberFormat,
                                                bool withTable, uint16_t conversionIndex, uint8_t displayMode);

// BindTags with the header's binding block.
void BindHeaderTags(const ItemContext& context, Controls::Control& control);
// Adds the object to the open container or the screen.
void AddToParent(const ItemContext& context, CGUIObject* object);

template <class Item>
SerializedItemFactory::Row ItemRow(uint16_t typeId, bool container = false) {
  return SerializedItemFactory::Row{
      typeId, [](const ItemContext& c) { return std::unique_ptr<SerializedItem>(new Item(c)); }, container};
}

}  // namespace DeSer
}  // namespace KPN
