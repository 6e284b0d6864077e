#pragma once
// Tag addresses and registration modes as the communications take them: the
// address property bag of a record (numeric or symbolic, as the
// communication's creator uses), of a name with an array index, and of an
// empty name; and the registration mode of a tag, an array and a structure.

#include "platform/comm/kq/Utility/PropertyBag.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace KQL {
class CreatorAbs;
}

namespace KPN {
namespace DeSer {
namespace Tag {

struct RegistrationContext;
struct TagCommRecord;
struct TagEntry;
struct ArrayTagValue;
struct StructTagValue;

using AddressBag = boost::shared_ptr<kq::TagAddressBag>;

// Empty when the record's communication has no creator.
AddressBag GetTagAddressProperties(const RegistrationContext& context, const TagCommRecord& record);
// The same into `bag`, which is filled anew where no one else holds it
// and replaced by a new bag otherwise; false (and `bag` empty) when the
// record's communication has no creator.
bool SetTagAddressProperties(const RegistrationContext& context, const TagCommRecord& record, AddressBag& bag);
// The same for a record of `creator`'s communication, whose address kind
// (`numeric`) the caller has asked once for many records.
void SetTagAddressProperties(const RegistrationContext& context, KQL::CreatorAbs& creator, bool numeric,
                             const TagCommRecord& record, AddressBag& bag);
AddressBag MakeTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex,
                                    const std::string& name, std::int32_t arrayIndex);
AddressBag GetNamedTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex,
                                        std::uint32_t nameTextId, std::int32_t arrayIndex);
AddressBag GetEmptyTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex);

std::uint32_t GetRegistrationMode(const TagEntry& entry);
std::uint32_t GetArrayRegistrationMode(const ArrayTagValue& array);
std::uint32_t GetStructRegistrationMode(const StructTagValue& structure);

// "<invalid>" for the invalid id, else the number.
void WriteTagId(std::ostream& out, std::uint32_t tagId);
void WriteCommIndex(std::ostream& out, std::uint8_t index);

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
