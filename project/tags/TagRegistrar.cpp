#include "project/tags/TagRegistrar.h"

#include "platform/comm/KQL/CreatorAbs.h"
#include "platform/comm/kq/Utility/OpenHashTable.h"
#include "project/tags/AheadRegistrar.h"
#include "project/tags/CommunicationSet.h"
#include "project/tags/Identifiers.h"
#include "project/tags/RegistrationContext.h"
#include "project/tags/StructTagBuilder.h"
#include "project/tags/TagAddress.h"
#include "project/tags/TagSets.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace KPN {
namespace DeSer {
namespace Tag {

namespace {

std::string JoinIndexes(const std::vector<unsigned>& indexes) {
  std::string list;
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (i > 0) list += (i + 1 == indexes.size()) ? " and " : ", ";
    list += std::to_string(indexes[i]);
  }
  return list;
}

}  // namespace

void TagRegistrar::Register(TagSets& sets, AheadRegistrar* ahead) {
  if (ahead) ahead->Wait();
  m_ahead = ahead;
  m_aheadNext.assign(m_context.communications.GetCount(), 0);
  m_created.clear();
  std::vector<unsigned> missing;
  for (unsigned i = 0; i < m_context.communications.GetCount(); ++i) {
    const bool created = !m_context.communications.GetProxy(std::uint8_t(i)).IsEmpty();
    m_created.push_back(created);
    if (!created) {
      missing.push_back(i);
    } else if (i < sets.tagsPerCommunication.size()) {
      // What the communication took ahead has its room already.
      const std::size_t count = sets.tagsPerCommunication[i];
      const std::size_t taken = ahead ? ahead->AnswersOf(std::uint8_t(i)).tags.size() : 0;
      m_context.communications.GetProxy(std::uint8_t(i)).ReserveTags(count > taken ? count - taken : 0);
    }
  }
  if (!missing.empty())
    SystemMessage::Error("No tags for the communication(s) " + JoinIndexes(missing) +
                             " are registered, because the communications were not created",
                         SystemMessage::ActionContinue);
  RegisterSimpleTags(sets);
  for (std::size_t i = 0; m_ahead && i < m_aheadNext.size(); ++i) {
    if (m_aheadNext[i] != m_ahead->AnswersOf(std::uint8_t(i)).tags.size())
      throw std::logic_error("tag registration: a tag offered ahead is not in the sets");
  }
  RegisterArrayTags(sets);
  RegisterStructTags(sets);
  for (unsigned i = 0; i < m_context.communications.GetCount(); ++i) {
    const kq::CommunicationProxy& proxy = m_context.communications.GetProxy(std::uint8_t(i));
    if (proxy.IsEmpty()) continue;
    proxy.RegistrationFinished();
    if (m_observer) m_observer->OnRegistrationFinished(std::uint8_t(i));
  }
}

bool TagRegistrar::RegisterWithCommunication(const kq::Core::Tag::Description& tag, std::uint8_t commIndex) {
  if (commIndex == InvalidCommIndexValue) throw InvalidCommIndex();
  if (commIndex >= m_created.size()) throw std::out_of_range("invalid deque <T> subscript");
  if (!m_created[commIndex]) return false;
  const kq::CommunicationProxy& proxy = m_context.communications.GetProxy(commIndex);
  return Offered(commIndex, tag, proxy.RegisterTag(tag));
}

bool TagRegistrar::Offered(std::uint8_t commIndex, const kq::Core::Tag::Description& tag, bool accepted) {
  if (m_observer) m_observer->OnTagOffered(commIndex, tag, accepted);
  return Accepted(accepted);
}

bool TagRegistrar::Accepted(bool accepted) {
  if (!accepted) {
    SystemMessage::Error("Communication REJECTES registration of tag", SystemMessage::ActionContinue);
    return false;
  }
  return true;
}

void TagRegistrar::TakeAnswersAhead(TagSets& sets) {
  // Every simple tag was offered ahead, each of its communication's in
  // the sets' order: the entries take their answers in one pass. Nobody
  // watches the offers, and the refusals are all one text, so they are
  // reported together.
  std::vector<const AheadRegistrar::Answers*> answers;
  for (std::size_t i = 0; i < m_aheadNext.size(); ++i) answers.push_back(&m_ahead->AnswersOf(std::uint8_t(i)));
  std::size_t refused = 0;
  for (TagEntry& entry : sets.simple) {
    const std::uint8_t index = entry.CommIndex();
    const std::size_t k = index < answers.size() ? m_aheadNext[index]++ : std::size_t(-1);
    if (index >= answers.size() || k >= answers[index]->tags.size() ||
        answers[index]->tags[k].data != entry.definition->data)
      throw std::logic_error("tag registration: the tags offered ahead are not the set's");
    if (answers[index]->accepted[k] != 0)
      entry.flags |= TagEntry::FlagRegistered;
    else
      ++refused;
  }
  for (; refused != 0; --refused) Accepted(false);
}

void TagRegistrar::RegisterSimpleTags(TagSets& sets) {
  if (m_ahead && !m_observer && m_ahead->TookEverySimpleTag()) {
    TakeAnswersAhead(sets);
    return;
  }
  // The tags are walked once, in the file's order, and reach their
  // communications some dozens at a time: a communication takes each
  // group under one lock and in one pass over its indexes, while the
  // group's entries, records and texts are still in the cache from the
  // walk. (Walking the list once per communication would read every
  // cache line of the entries, records and texts once per communication.)
  // Each communication still gets its tags in their order. A tag whose
  // registration may raise a message or throw is taken alone in its
  // place, after every tag before it, so that messages and exceptions
  // come as they would one tag after the other; the tags taken together
  // can raise only the one text of a refusal.
  std::vector<std::uint8_t> numeric(m_created.size(), 0);
  for (std::size_t i = 0; i < m_created.size(); ++i) {
    const boost::shared_ptr<KQL::CreatorAbs>& creator = m_context.communications.GetCreator(std::uint8_t(i));
    numeric[i] = creator && creator->UsesNumericAddresses();
  }
  std::vector<std::vector<TagEntry*>> waiting(m_created.size());
  for (std::vector<TagEntry*>& group : waiting) group.reserve(GroupSize);
  // The bags serve tag after tag as long as no communication keeps them;
  // a bag that one keeps stays its, and the next tag gets a new bag.
  AddressBag bag;
  std::vector<AddressBag> bags;
  const auto registerWaiting = [&] {
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      RegisterTogether(std::uint8_t(i), waiting[i], bags);
      waiting[i].clear();
    }
  };
  // Every tag offered ahead passed the test below already, with the
  // value's communication being the record's: when all were, no record
  // need be visited again.
  const bool allAhead = m_ahead && m_ahead->TookEverySimpleTag();
  for (TagEntry& entry : sets.simple) {
    const std::uint8_t index = allAhead ? entry.CommIndex() : entry.record->CommIndex();
    // The address's own communication and the value's agree, the life
    // time is the record's, a numeric address names an address text.
    const bool quiet = allAhead || (index < m_created.size() && entry.CommIndex() == index && !entry.IsF1() &&
                                    (!numeric[index] || entry.record->bytes[25] < m_context.addressTexts.size()));
    if (quiet) {
      std::vector<TagEntry*>& group = waiting[index];
      group.push_back(&entry);
      if (group.size() == GroupSize) {
        RegisterTogether(index, group, bags);
        group.clear();
      }
      continue;
    }
    registerWaiting();
    RegisterSimpleTag(entry, bag);
  }
  registerWaiting();
}

void TagRegistrar::RegisterTogether(std::uint8_t commIndex, const std::vector<TagEntry*>& entries,
                                    std::vector<AddressBag>& bags) {
  // A communication that was not created takes no tag, and hears of none.
  if (entries.empty() || !m_created[commIndex]) return;
  // The communication's creator and its address kind are asked once for
  // all the entries, not once a tag.
  KQL::CreatorAbs* creator = m_context.communications.GetCreator(commIndex).get();
  if (!creator) return;
  const bool numeric = creator->UsesNumericAddresses();
  // An address that is a name alone goes to the communication as that
  // name, seen in the project's texts, where the creator's bag of it
  // would hold the name and nothing else: no bag is filled for it, and
  // the communication need not read the name back out of one.
  const bool byName = !numeric && creator->SymbolIsTheAddress();
  SymbolAloneReader names(m_context.texts);
  const kq::CommunicationProxy& proxy = m_context.communications.GetProxy(commIndex);
  // GroupSize at a time: the communication takes each group under one
  // lock and in one pass over its indexes.
  const std::size_t Group = GroupSize;
  bags.resize(Group);
  std::vector<kq::Core::Tag::SimpleTag>& tags = m_groupTags;
  std::vector<kq::Core::Tag::NamedTag>& named = m_groupNamed;
  std::vector<TagEntry*>& offered = m_groupOffered;
  std::vector<const kq::Core::Tag::Description*>& descriptions = m_groupDescriptions;
  std::vector<std::uint8_t>& accepted = m_groupAccepted;
  tags.reserve(Group);
  named.reserve(Group);
  offered.reserve(Group);
  descriptions.reserve(Group);
  // The tags of a group go in their order, as runs of named tags and of
  // tags with bags, each run in one call.
  const auto offerRun = [&] {
    if (offered.empty()) return;
    if (!named.empty()) {
      proxy.RegisterNamedTags(named, accepted);
      for (std::size_t k = 0; k < named.size(); ++k) {
        if (m_observer) m_observer->OnTagOffered(commIndex, DescriptionOf(named[k]), accepted[k] != 0);
        if (Accepted(accepted[k] != 0)) offered[k]->flags |= TagEntry::FlagRegistered;
      }
    } else {
      for (const kq::Core::Tag::SimpleTag& tag : tags) descriptions.push_back(&tag);
      proxy.RegisterTags(descriptions, accepted);
      for (std::size_t k = 0; k < tags.size(); ++k) {
        if (Offered(commIndex, tags[k], accepted[k] != 0)) offered[k]->flags |= TagEntry::FlagRegistered;
      }
    }
    // The descriptions let their bags go: the next run finds them free.
    tags.clear();
    named.clear();
    offered.clear();
    descriptions.clear();
  };
  for (std::size_t first = 0; first < entries.size(); first += Group) {
    const std::size_t end = std::min(entries.size(), first + Group);
    // A definition's data object is asked for at once for the whole
    // group, not one miss after the other; it may lie in the line after
    // the one the definition begins in.
    for (std::size_t i = first; i < end; ++i) kq::Utility::PrefetchLine(&entries[i]->definition->data);
    for (std::size_t i = first; i < end; ++i) {
      TagEntry& entry = *entries[i];
      if (m_ahead && m_aheadNext[commIndex] < m_ahead->AnswersOf(commIndex).tags.size()) {
        // Offered ahead, before every later tag of the communication:
        // its answer is reported here.
        const AheadRegistrar::Answers& answers = m_ahead->AnswersOf(commIndex);
        const std::size_t k = m_aheadNext[commIndex]++;
        if (answers.tags[k].data != entry.definition->data)
          throw std::logic_error("tag registration: the tags offered ahead are not the set's");
        offerRun();
        if (m_observer) m_observer->OnTagOffered(commIndex, DescriptionOf(answers.tags[k]), answers.accepted[k] != 0);
        if (Accepted(answers.accepted[k] != 0)) entry.flags |= TagEntry::FlagRegistered;
        continue;
      }
      std::string_view name;
      const bool byItsName = byName && names.Read(*entry.record, name);
      if (byItsName != !named.empty() && !offered.empty()) offerRun();
      const std::uint32_t mode = GetRegistrationMode(entry);
      // The record's own life time, unless the tag takes its
      // communication's (LifeTimeCycleOf), without a call a tag.
      const std::uint16_t lifeTime =
          entry.IsF1() ? LifeTimeCycleOf(m_context, entry, commIndex) : entry.record->LifeTimeCycle();
      if (byItsName) {
        named.push_back(kq::Core::Tag::NamedTag{entry.definition->data, name, mode, lifeTime});
      } else {
        AddressBag& bag = bags[tags.size()];
        SetTagAddressProperties(m_context, *creator, numeric, *entry.record, bag);
        tags.emplace_back(entry.definition->data, bag, mode, lifeTime);
      }
      offered.push_back(&entry);
    }
    offerRun();
  }
}

kq::Core::Tag::SimpleTag TagRegistrar::DescriptionOf(const kq::Core::Tag::NamedTag& tag) {
  return kq::Core::Tag::SimpleTag(tag.data, kq::Core::Tag::SymbolAddress(tag.symbol), tag.mode, tag.lifeTimeCycle);
}

void TagRegistrar::RegisterSimpleTag(TagEntry& entry, AddressBag& bag) {
  if (!SetTagAddressProperties(m_context, *entry.record, bag)) return;
  const std::uint8_t index = entry.CommIndex();
  const std::uint16_t lifeTime = LifeTimeCycleOf(m_context, entry, index);
  kq::Core::Tag::SimpleTag tag(entry.definition->data, bag, GetRegistrationMode(entry), lifeTime);
  if (RegisterWithCommunication(tag, index)) entry.flags |= TagEntry::FlagRegistered;
}

void TagRegistrar::RegisterArrayTags(TagSets& sets) {
  for (auto& item : sets.arrays) {
    ArrayTagValue& array = item.second;
    bool registered = array.elements.empty();
    if (!registered) {
      const std::uint8_t index = array.record->CommIndex();
      const AddressBag bag = GetTagAddressProperties(m_context, *array.record);
      if (!bag) continue;
      const AddressBag empty = GetEmptyTagAddressProperties(m_context, index);
      if (!empty) continue;
      const std::uint32_t mode = GetArrayRegistrationMode(array);
      const std::uint16_t lifeTime = LifeTimeCycleOf(m_context, array.elements.front(), index);
      kq::Core::Tag::ArrayTag tag(bag);
      for (const TagEntry& element : array.elements) {
        kq::Core::Tag::SimpleTag simple(element.definition->data, boost::make_shared<kq::TagAddressBag>(*empty), mode,
                                        lifeTime);
        tag.Add(simple.Clone());
      }
      registered = RegisterWithCommunication(tag, index);
    }
    if (registered) {
      array.flags |= 0x01;
      for (TagEntry& element : array.elements) element.flags |= TagEntry::FlagRegistered;
    }
  }
}

void TagRegistrar::RegisterStructTags(TagSets& sets) {
  for (auto& item : sets.structs) {
    StructTagValue& structure = item.second;
    bool registered = structure.members.empty();
    if (!registered) {
      const AddressBag bag = GetTagAddressProperties(m_context, *structure.record);
      if (!bag) continue;
      const std::uint8_t index = structure.record->CommIndex();
      kq::Core::Tag::StructTag root(bag);
      StructTagBuilder builder(root, index, GetStructRegistrationMode(structure),
                               LifeTimeCycleOf(m_context, structure.members.front(), index), m_context);
      if (!builder.Build(structure.members)) continue;
      registered = RegisterWithCommunication(root, index);
    }
    if (registered) {
      structure.flags |= 0x01;
      for (TagEntry& member : structure.members) member.flags |= TagEntry::FlagRegistered;
    }
  }
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
