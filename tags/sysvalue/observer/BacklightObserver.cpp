#include "tags/sysvalue/observer/BacklightObserver.h"

#include "device/BacklightAbs.h"
#include "project/values/Value.h"

namespace Tag {
namespace SystemValue {
namespace Observer {

void BacklightObserver::OnTagChanged(DataModel::DataAbs*) { backlight_->ApplyBrightness(value_->GetUInt8()); }

}  // namespace Observer
}  // namespace SystemValue
}  // namespace Tag
