#pragma once
// Tag addresses and registration modes as the communications take them: the
// address property bag of a record (numeric or symbolic, as the
// communication's creator uses), of a name with an array index, and of an
// empty name; and the registration mode of a tag, an array and a structure.

#include "platform/comm/KQL/KvpPlcAddressSymbolic.h"
#include "platform/comm/kq/Utility/PropertyBag.h"
#include "project/file/ByteFields.h"
#include "project/file/StringMap.h"
#include "project/tags/TagSets.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace KQL {
class CreatorAbs;
}

namespace KPN {
namespace DeSer {
namespace Tag {

struct RegistrationContext;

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
AddressBag MakeTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex, const std::string& name,
                                    std::int32_t arrayIndex);
AddressBag GetNamedTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex,
                                        std::uint32_t nameTextId, std::int32_t arrayIndex);
AddressBag GetEmptyTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex);

// The names of symbolic addresses that are one name alone: the first of
// the record's four name parts, the others empty, and no index. Such an
// address's bag is that name under "Symbol" for every symbolic creator
// that says so (KQL::CreatorAbs::SymbolIsTheAddress).
class SymbolAloneReader {
 public:
  explicit SymbolAloneReader(const StringMap& texts) : m_texts(texts) {}
  // Whether the record's symbolic address is a name alone; `name` is then
  // that name (possibly empty), seen in the project's texts.
  bool Read(const TagCommRecord& record, std::string_view& name) {
    const std::uint8_t* b = record.bytes.data();
    if (std::int32_t(U32At(b, 32)) != KQL::KvpPlcAddressSymbolic::NoIndex) return false;
    for (std::size_t at = 20; at < 32; at += 4) {
      if (!IsEmpty(U32At(b, at))) return false;
    }
    name = m_texts.View(U32At(b, 16));
    return true;
  }

 private:
  // The parts that are not there name one id again and again (the "no
  // text" id): it is looked up once, not three times a tag.
  bool IsEmpty(std::uint32_t id) {
    if (m_emptyKnown && id == m_emptyId) return true;
    if (!m_texts.View(id).empty()) return false;
    m_emptyId = id;
    m_emptyKnown = true;
    return true;
  }

  const StringMap& m_texts;
  std::uint32_t m_emptyId = 0;
  bool m_emptyKnown = false;
};

// Inline: asked for every tag of a load.
inline std::uint32_t RegistrationModeOf(const TagEntry& entry, std::uint8_t recordOptions) {
  // A tag of the second flag is registered in mode 3 whatever else it is.
  if (entry.IsF2()) return 3;
  std::uint32_t mode;
  if (entry.IsMaster()) {
    mode = 0;
    if (recordOptions & 0x04) mode += 4;
    if (recordOptions & 0x03) mode += 1;
    if (recordOptions & 0x08) mode += 2;
  } else {
    mode = 2;
  }
  if (entry.IsF1()) mode += 8;
  return mode;
}

inline std::uint32_t GetRegistrationMode(const TagEntry& entry) {
  return RegistrationModeOf(entry, entry.record ? entry.record->Options() : 0);
}
std::uint32_t GetArrayRegistrationMode(const ArrayTagValue& array);
std::uint32_t GetStructRegistrationMode(const StructTagValue& structure);

// "<invalid>" for the invalid id, else the number.
void WriteTagId(std::ostream& out, std::uint32_t tagId);
void WriteCommIndex(std::ostream& out, std::uint8_t index);

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
