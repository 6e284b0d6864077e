/*
 * Translates a tag record, or a name with an array index, into the address property bag that a
 * communication's creator fills. The creator's address kind decides how the record's bytes from 16
 * on are read. A communication without a creator yields an empty bag, which callers have to test
 * before use. Registration modes of arrays and structures follow from their first entry and the
 * record's options.
 */
#include "project/tags/TagAddress.h"

#include "project/file/StringMap.h"
#include "project/tags/CommSections.h"
#include "project/tags/CommunicationSet.h"
#include "project/tags/Identifiers.h"
#include "project/tags/RegistrationContext.h"
#include "project/tags/TagSets.h"

#include <ostream>

namespace KPN {
namespace DeSer {
namespace Tag {

AddressBag GetTagAddressProperties(const RegistrationContext& context, const TagCommRecord& record) {
  AddressBag bag;
  SetTagAddressProperties(context, record, bag);
  return bag;
}

bool SetTagAddressProperties(const RegistrationContext& context, const TagCommRecord& record, AddressBag& bag) {
  KQL::CreatorAbs* creator = context.communications.GetCreator(record.CommIndex()).get();
  if (!creator) {
    // Dropping the old bag keeps a caller that reuses it from taking an earlier record's address
    // for this one's.
    bag.reset();
    return false;
  }
  SetTagAddressProperties(context, *creator, creator->UsesNumericAddresses(), record, bag);
  return true;
}

void SetTagAddressProperties(const RegistrationContext& context, KQL::CreatorAbs& creator, bool numeric,
                             const TagCommRecord& record, AddressBag& bag) {
  // A bag that someone else holds too stays theirs.
  if (!bag || bag.use_count() != 1) bag = boost::make_shared<kq::TagAddressBag>();
  const std::uint8_t* b = record.bytes.data();
  if (numeric) {
    KQL::KvpPlcAddressNumeric address;
    // Numeric layout: 16-bit numbers at bytes 16, 18, 20 and 22, the area in byte 24, the address
    // text selector in byte 25 and a text id at byte 28.
    for (int i = 0; i < 4; ++i) address.numbers[i] = U16At(b, 16 + 2 * i);
    address.area = b[24];
    address.name = GetAddressText(context.addressTexts, b[25]);
    address.text = context.texts.Get(U32At(b, 28));
    creator.SetNumericAddressProperties(*bag, address);
    return;
  }
  // Symbolic layout: the same bytes hold four 32-bit text ids at 16, 20, 24 and 28, followed by a
  // signed index at 32.
  const KQL::KvpPlcAddressSymbolic address(context.texts.View(U32At(b, 16)), context.texts.View(U32At(b, 20)),
                                           context.texts.View(U32At(b, 24)), context.texts.View(U32At(b, 28)),
                                           std::int32_t(U32At(b, 32)));
  creator.SetSymbolicAddressProperties(*bag, address);
}

AddressBag MakeTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex, const std::string& name,
                                    std::int32_t arrayIndex) {
  const boost::shared_ptr<KQL::CreatorAbs> creator = context.communications.GetCreator(commIndex);
  if (!creator) return AddressBag();
  // The name and index are not used for numeric addresses; the bag is made from a
  // default-constructed address.
  if (creator->UsesNumericAddresses()) return creator->CreateNumericAddressProperties(KQL::KvpPlcAddressNumeric());
  return creator->CreateSymbolicAddressProperties(KQL::KvpPlcAddressSymbolic(name, arrayIndex));
}

AddressBag GetNamedTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex,
                                        std::uint32_t nameTextId, std::int32_t arrayIndex) {
  return MakeTagAddressProperties(context, commIndex, context.texts.Get(nameTextId), arrayIndex);
}

AddressBag GetEmptyTagAddressProperties(const RegistrationContext& context, std::uint8_t commIndex) {
  // StructTagBuilder uses this for the nested structs it opens, which get no name and no index.
  return MakeTagAddressProperties(context, commIndex, std::string(), NoArrayIndex);
}

std::uint32_t GetArrayRegistrationMode(const ArrayTagValue& array) {
  // The first element stands for the whole array. If it is a master with F1 but not F2, and the
  // options are 0x05, the mode is 4 + 1 + 8 = 13. An empty array gets 2, as a non-master without
  // flags does.
  return array.elements.empty() ? 2 : RegistrationModeOf(array.elements.front(), array.record->Options());
}

std::uint32_t GetStructRegistrationMode(const StructTagValue& structure) {
  // The test for emptiness must come before front(), which is undefined on an empty vector.
  return structure.members.empty() ? 2 : RegistrationModeOf(structure.members.front(), structure.record->Options());
}

void WriteTagId(std::ostream& out, std::uint32_t tagId) {
  // std::dec overrides a hex setting left on the stream and stays in force after the call.
  if (tagId == InvalidTagIdValue)
    out << "<invalid>";
  else
    out << std::dec << tagId;
}

void WriteCommIndex(std::ostream& out, std::uint8_t index) {
  // Without the cast to unsigned, the stream would print the 8-bit index as a character.
  if (index == InvalidCommIndexValue)
    out << "<invalid>";
  else
    out << std::dec << unsigned(index);
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
