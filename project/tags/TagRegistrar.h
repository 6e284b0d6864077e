#pragma once
// Registers every tag of the tag sets with its communication: simple tags
// one by one, arrays and structures as one description tree each, then
// tells every communication that the registration is finished.

#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Core/Tag/NamedTag.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace KPN {
namespace DeSer {
namespace Tag {

class AheadRegistrar;
struct RegistrationContext;
struct TagEntry;
struct TagSets;

// Sees every description offered to a communication (diagnostics, tests).
class RegistrationObserverAbs {
 public:
  virtual ~RegistrationObserverAbs() = default;
  virtual void OnTagOffered(std::uint8_t commIndex, const kq::Core::Tag::Description& tag, bool accepted) = 0;
  virtual void OnRegistrationFinished(std::uint8_t commIndex) = 0;
};

class TagRegistrar {
 public:
  explicit TagRegistrar(const RegistrationContext& context, RegistrationObserverAbs* observer = nullptr)
      : m_context(context), m_observer(observer) {}

  // Throws InvalidCommIndex and std::logic_error "KVP file inconsistent:
  // struct level"; registration is then not finished. The tags `ahead`
  // offered are not offered again: their answers are taken in their
  // places.
  void Register(TagSets& sets, AheadRegistrar* ahead = nullptr);
  bool RegisterWithCommunication(const kq::Core::Tag::Description& tag, std::uint8_t commIndex);

  // How many tags a communication takes at once.
  static constexpr std::size_t GroupSize = 64;

 private:
  void RegisterSimpleTags(TagSets& sets);
  // RegisterSimpleTags when `m_ahead` offered every simple tag and no
  // observer watches.
  void TakeAnswersAhead(TagSets& sets);
  // One simple tag, with `bag` as the bag to fill for it.
  void RegisterSimpleTag(TagEntry& entry, boost::shared_ptr<kq::TagAddressBag>& bag);
  // Simple tags of one communication that raise no message but a refusal
  // and throw nothing, in their order, GroupSize at a time; `bags` are
  // the bags to fill for them.
  void RegisterTogether(std::uint8_t commIndex, const std::vector<TagEntry*>& entries,
                        std::vector<boost::shared_ptr<kq::TagAddressBag>>& bags);
  // Tells the observer of an offered tag and reports a refusal; true
  // when the tag was accepted.
  bool Offered(std::uint8_t commIndex, const kq::Core::Tag::Description& tag, bool accepted);
  // Reports a refusal; true when the tag was accepted.
  static bool Accepted(bool accepted);
  // What a tag offered by its name is, for the observer.
  static kq::Core::Tag::SimpleTag DescriptionOf(const kq::Core::Tag::NamedTag& tag);
  void RegisterArrayTags(TagSets& sets);
  void RegisterStructTags(TagSets& sets);

  const RegistrationContext& m_context;
  RegistrationObserverAbs* m_observer;
  AheadRegistrar* m_ahead = nullptr;
  // Per communication: the next of the answers `m_ahead` has.
  std::vector<std::size_t> m_aheadNext;
  std::deque<bool> m_created;
  // A group's descriptions and results, kept from group to group.
  std::vector<kq::Core::Tag::SimpleTag> m_groupTags;
  std::vector<kq::Core::Tag::NamedTag> m_groupNamed;
  std::vector<TagEntry*> m_groupOffered;
  std::vector<const kq::Core::Tag::Description*> m_groupDescriptions;
  std::vector<std::uint8_t> m_groupAccepted;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
