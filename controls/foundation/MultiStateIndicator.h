// The multi-state indicator (type id `ItemType::MultiStateIndicator`): a value control that shows one
// of its states for its value, framed by the frame of the item's kind.
#pragma once

#include <cstdint>

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"

namespace KPN {
namespace Controls {

class MultiStateIndicator : public ValueScreenControl {
 public:
  static constexpr uint16_t kTypeId = 1003;

  // record: the control property record (rectangle, frame kind, touch mode).
  MultiStateIndicator(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                      const TableColors& frameSettings);
};

}  // namespace Controls
}  // namespace KPN
