/*
 * Reads a number that is fixed in the record or supplied by a tag. The constructor settles which
 * one it is, and from then on a non-null tag pointer sends Read and Write to the tag.
 */
#include "controls/foundation/ConstDynamicValue.h"

#include "project/file/ByteFields.h"
#include "project/values/SaturatingCast.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"

#include <cstring>
#include <stdexcept>

namespace KPN {
namespace Controls {

ConstDynamicValue::ConstDynamicValue(const uint8_t* field, bool isTag, bool isDouble, ValueStoreAbs* store) {
  if (isTag) {
    const uint32_t id = DeSer::U32At(field, 0);
    ValueStoreAbs* values = store ? store : static_cast<ValueStoreAbs*>(ValueManager::Instance());
    Value* tag = values ? values->GetValue(id) : nullptr;
    // Rejecting the tag here means that Read never meets a tag without a number.
    if (!tag || !tag->IsNumeric()) {
      KPN_LOG(kq::Logger::Log::Error, "ConstDynamic") << "Invalid tag\n";
      throw std::runtime_error("Invalid tag");
    }
    m_tag = tag;
    return;
  }
  if (isDouble) {
    double d;
    // Copied bytewise because the field need not be aligned for a double.
    std::memcpy(&d, field, sizeof d);
    m_constant = Values::SaturatingCast<float>(d);
  } else {
    // The signed step keeps negative numbers: eight 0xFF bytes give -1. A float has 24 significant
    // bits, so 16777217 is kept as 16777216.
    m_constant = static_cast<float>(static_cast<int64_t>(DeSer::U64At(field, 0)));
  }
}

ConstDynamicValue ConstDynamicValue::Constant(float value) {
  ConstDynamicValue v;
  v.m_constant = value;
  return v;
}

float ConstDynamicValue::Read() const { return m_tag ? m_tag->GetFloat() : m_constant; }

// Const, since it changes the tag and not this object.
bool ConstDynamicValue::Write(double value) const { return m_tag && m_tag->Set(value); }

}  // namespace Controls
}  // namespace KPN
