/*
 * Builds a value control without a kit parent and gives it one frame layer, whose kind is read
 * from the property record.
 */
#include "controls/foundation/MultiStateIndicator.h"

#include "controls/foundation/FrameLayer.h"

namespace KPN {
namespace Controls {

MultiStateIndicator::MultiStateIndicator(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                                         const TableColors& frameSettings)
    : ValueScreenControl(nullptr, owner, record, source) {
  // The record must not be null here, though the base constructor accepts null.
  Layer* frame = CreateFrameLayer(this, frameSettings, record[kFrameKindOffset], 1).release();
  SetFrameLayer(frame);
  AddFrameLayer(frame);
}

}  // namespace Controls
}  // namespace KPN
