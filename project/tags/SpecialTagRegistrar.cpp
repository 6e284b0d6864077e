/*
 * Moves date/time tags out of the simple and array tag sets and registers them with their
 * communication's proxy as special tags. The F2 flag and the driver's date/time creator row decide
 * which tags qualify. The exchanged value lives in the runtime data's slot for the communication
 * index.
 */
#include "project/tags/SpecialTagRegistrar.h"

#include "project/ProjectAbs.h"
#include "project/tags/CommunicationSet.h"
#include "project/tags/Identifiers.h"
#include "project/tags/PlexbuildAbs.h"
#include "project/tags/RegistrationContext.h"
#include "project/tags/TagAddress.h"
#include "project/tags/TagRuntimeData.h"
#include "project/tags/TagSets.h"

namespace KPN {
namespace DeSer {
namespace Tag {

bool SpecialTagRegistrar::IsDateTimeTag(const TagCommRecord& record) const {
  try {
    const KQL::DateTimeCreatorRow& row = m_context.communications.GetPlexbuild().GetDateTimeCreator(record.CommIndex());
    // A count of 0 is taken as one element. A row with elementCount 6 accepts records of exactly 6
    // elements, while a row with 0 accepts any count.
    const unsigned k = record.ElementCount() == 0 ? 1 : record.ElementCount();
    if (row.elementCount != 0) return row.elementCount == k && row.enabled;
    return row.enabled != 0;
  } catch (const KQL::Exception&) {
    return false;
  }
}

void SpecialTagRegistrar::RegisterAll() {
  std::vector<const TagCommRecord*> taken;
  m_sets.simple.RemoveIf([&](const TagEntry& entry) {
    if (!entry.IsF2() || !IsDateTimeTag(*entry.record)) return false;
    taken.push_back(entry.record);
    return true;
  });
  // Registration works from the collected record pointers, since RemoveIf has dropped the entries
  // by now.
  for (const TagCommRecord* record : taken) RegisterDateTimeTag(*record);
  for (auto it = m_sets.arrays.begin(); it != m_sets.arrays.end();) {
    const ArrayTagValue& array = it->second;
    if (!array.elements.empty() && array.elements.front().IsF2() && IsDateTimeTag(*array.record)) {
      // The pointer is read before the erase, which destroys the array value holding it.
      const TagCommRecord* record = array.record;
      it = m_sets.arrays.erase(it);
      RegisterDateTimeTag(*record);
    } else {
      ++it;
    }
  }
}

void SpecialTagRegistrar::RegisterDateTimeTag(const TagCommRecord& record) {
  const AddressBag bag = GetTagAddressProperties(m_context, record);
  if (!bag) return;
  const std::uint8_t index = record.CommIndex();
  if (index == InvalidCommIndexValue) throw InvalidCommIndex();
  DateTimeSlot& slot = m_context.communications.GetProject().GetTagRuntimeData().GetDateTimeSlot(index);
  slot.previous = std::move(slot.current);
  std::unique_ptr<DateTimeDataListSeconds> list(new DateTimeDataListSeconds());
  // The tag points at the list's data. Moving the unique_ptr into the slot does not move the list
  // itself, so that pointer stays valid.
  kq::Core::Tag::Special::DateTimeTag tag(&list->GetData(), *bag);
  slot.current = std::move(list);
  if (!m_context.communications.GetProxy(index).RegisterTag(tag)) {
    // On refusal the former current list returns, and previous gets an empty list rather than
    // staying null.
    slot.current = std::move(slot.previous);
    slot.previous.reset(new DateTimeDataListEmpty());
  }
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
