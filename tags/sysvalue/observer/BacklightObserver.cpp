/*
 * Hands the value's current 8-bit reading to the backlight on each tag change, ignoring the data
 * argument passed.
 */
#include "tags/sysvalue/observer/BacklightObserver.h"

#include "device/BacklightAbs.h"
#include "project/values/Value.h"

namespace Tag {
namespace SystemValue {
namespace Observer {

void BacklightObserver::OnTagChanged(DataModel::DataAbs*) { m_backlight->ApplyBrightness(m_value->GetUInt8()); }

}  // namespace Observer
}  // namespace SystemValue
}  // namespace Tag
