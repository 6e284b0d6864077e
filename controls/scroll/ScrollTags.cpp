/*
 * Looks tags up in the value store and writes them, answering a missing store or tag with null or
 * no write.
 */
#include "controls/scroll/ScrollTags.h"

#include "controls/buttons/ValueActions.h"
#include "controls/foundation/Control.h"
#include "project/values/Value.h"
#include "tags/store/ValueManager.h"

namespace KPN {
namespace Controls {

Value* FindScrollTag(uint32_t id) {
  if (id == Control::kNoTag) return nullptr;
  ValueManager* store = ValueManager::Instance();
  return store ? store->GetValue(id) : nullptr;
}

void WriteScrollTag(Value* tag, int64_t value, bool force) {
  if (!tag || (!force && tag->AsInt64() == value)) return;
  // Set comes first because the tag itself, not the value, is handed on.
  tag->Set(value);
  WriteToCommunication(*tag);
}

}  // namespace Controls
}  // namespace KPN
