/*
 * Supplies system values that are tied to no runtime state; the Boolean and numeric ones start at
 * false or zero. The function id does not influence the value made: the 16-bit kind checks it and
 * the other kinds ignore it.
 */
#include "project/tags/SystemValueFactoryAbs.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"

#include <stdexcept>
#include <string>

namespace KPN {
namespace DeSer {
namespace Tag {

void CheckUInt16SystemValueId(std::uint8_t functionId) {
  // The message gives the id in decimal, so 0xF3 is reported as 243.
  if (functionId != 0xF0 && functionId != 0xF1 && functionId != 0xF2)
    throw std::logic_error("unknown system value function ID " + std::to_string(unsigned(functionId)));
}

std::unique_ptr<Value> SystemValueFactoryPlain::CreateBool(std::uint8_t) {
  return std::unique_ptr<Value>(new NumericValue<bool>(false));
}

std::unique_ptr<Value> SystemValueFactoryPlain::CreateUInt32(std::uint8_t) {
  return std::unique_ptr<Value>(new NumericValue<unsigned int>(0));
}

std::unique_ptr<Value> SystemValueFactoryPlain::CreateString(std::uint8_t) {
  return std::unique_ptr<Value>(new StringValue(255, DataModel::StrEncoding::Type(0)));
}

std::unique_ptr<Value> SystemValueFactoryPlain::CreateUInt16(std::uint8_t functionId) {
  // Checking first means that a refused id throws before a value is allocated.
  CheckUInt16SystemValueId(functionId);
  return std::unique_ptr<Value>(new NumericValue<unsigned short>(0));
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
