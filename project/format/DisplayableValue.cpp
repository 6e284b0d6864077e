/*
 * Narrows the formatted value's data type to one byte on request.
 */
#include "project/format/DisplayableValue.h"

#include "project/values/Value.h"

std::uint8_t DisplayableValue::GetKind() const {
  const Value* value = GetValue();
  return value ? static_cast<std::uint8_t>(value->GetDataType()) : 3;
}
