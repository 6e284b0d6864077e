#include "sf/Functors.h"

#include "project/format/ValueFormatter.h"
#include "project/values/ValueText.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/store/ValueManager.h"

namespace SF {

Value* GetInternalValue(std::uint32_t tagId) {
  ValueManager* store = ValueManager::Instance();
  return store ? store->GetValue(tagId) : nullptr;
}

Value* ReadInternalValue(std::uint32_t tagId, bool stringOnly) {
  Value* value = GetInternalValue(tagId);
  if (!value || (stringOnly && !value->IsString())) return nullptr;
  Tag::CommunicationAccess::Instance().ReadTagSync(value);
  return value;
}

bool ReadInternalText(std::uint32_t tagId, std::string& text, bool stringOnly) {
  Value* value = ReadInternalValue(tagId, stringOnly);
  if (!value) return false;
  text = ValueToString(*value);
  return true;
}

bool ReadInternalDisplayText(std::uint32_t tagId, std::string& text, bool stringOnly) {
  Value* value = ReadInternalValue(tagId, stringOnly);
  if (!value) return false;
  ValueFormatter formatter(value, 0, nullptr, ValueFormatter::NoConversion, 0);
  formatter.GetDisplayText(text);
  return true;
}

}  // namespace SF
