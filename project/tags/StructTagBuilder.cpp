/*
 * Turns a flat list of structure members into a tree of struct, array and simple tags below a
 * given root. A stack of open levels, set up and cleared by each Build, tells where the next
 * member goes: its level number and markers decide which levels are closed or opened before it is
 * added to the top one. Building stops with false at the first address that cannot be made, and
 * tags added until then stay in the tree.
 */
#include "project/tags/StructTagBuilder.h"

#include "project/tags/CommunicationSet.h"
#include "project/tags/RegistrationContext.h"
#include "project/tags/TagAddress.h"
#include "project/tags/TagSets.h"

#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {

std::uint16_t LifeTimeCycleOf(const RegistrationContext& context, const TagEntry& entry, std::uint8_t commIndex) {
  if (entry.IsF1()) return context.communications.GetLifeTimeCycle(commIndex);
  return entry.record ? entry.record->LifeTimeCycle() : 0;
}

namespace {
const char* const LevelError = "KVP file inconsistent: struct level";
}

StructTagBuilder::StructTagBuilder(kq::Core::Tag::StructTag& root, std::uint8_t commIndex, std::uint32_t mode,
                                   std::uint16_t lifeTimeCycle, const RegistrationContext& context)
    : m_root(root), m_commIndex(commIndex), m_mode(mode), m_lifeTimeCycle(lifeTimeCycle), m_context(context) {}

void StructTagBuilder::Pop(unsigned count) {
  // The root level stays: a member that would leave it lies outside the
  // structure.
  if (count >= m_levels.size()) throw std::logic_error(LevelError);
  // With levels 0, 1 and 2 open, Pop(2) leaves the root, while Pop(3) throws.
  m_levels.resize(m_levels.size() - count);
}

bool StructTagBuilder::PushStructs(unsigned count) {
  for (unsigned k = 0; k < count; ++k) {
    const AddressBag bag = GetEmptyTagAddressProperties(m_context, m_commIndex);
    if (!bag) return false;
    kq::Core::Tag::StructTag* nested = new kq::Core::Tag::StructTag(bag);
    // The parent receives the tag; the level pushed next just borrows the pointer as the target
    // for later members.
    m_levels.back().target->Add(nested);
    m_levels.push_back(Level{false, m_levels.back().number + 1, nested});
  }
  return true;
}

bool StructTagBuilder::PushArray(const TagEntry& member) {
  const MemberDescription& d = *member.Member();
  const AddressBag bag = GetNamedTagAddressProperties(m_context, m_commIndex, MemberNameId(d), MemberArrayIndex(d));
  if (!bag) return false;
  kq::Core::Tag::ArrayTag* array = new kq::Core::Tag::ArrayTag(bag);
  m_levels.back().target->Add(array);
  // An array level carries its elements' own level number, not one less as a struct level does, so
  // that Build can compare the two for equality.
  m_levels.push_back(Level{true, MemberLevel(d), array});
  return true;
}

bool StructTagBuilder::Add(const TagEntry& member) {
  const MemberDescription& d = *member.Member();
  const AddressBag bag = GetNamedTagAddressProperties(m_context, m_commIndex, MemberNameId(d), MemberArrayIndex(d));
  if (!bag) return false;
  m_levels.back().target->Add(new kq::Core::Tag::SimpleTag(member.definition->data, bag, m_mode, m_lifeTimeCycle));
  return true;
}

bool StructTagBuilder::Build(const std::vector<TagEntry>& members) {
  m_levels.clear();
  // A struct level numbered n takes members of level n + 1, so the root takes those of level 1.
  m_levels.push_back(Level{false, 0, &m_root});
  // Empties the stack on return and on exception alike, so that no pointer into the tree outlives
  // the call.
  struct Clear {
    std::vector<Level>& levels;
    ~Clear() { levels.clear(); }
  } clear{m_levels};
  for (const TagEntry& member : members) {
    const MemberDescription& d = *member.Member();
    const bool indexed = MemberArrayIndex(d) != static_cast<std::int32_t>(0x80000000u);
    const unsigned level = MemberLevel(d);
    if (m_levels.back().array && indexed && !MemberBeginsArray(d) && level == m_levels.back().number) {
      if (!Add(member)) return false;
      continue;
    }
    // Anything but a further element of the same run ends the array. An array is opened only on
    // top of a struct level, so one pop is enough.
    if (m_levels.back().array) m_levels.pop_back();
    const unsigned top = m_levels.back().number;
    if (MemberBeginsSubstructure(d)) {
      // With level 2 open, a marker of level 1 pops 2 - 1 + 1 = 2 levels and opens a new struct
      // under the root. With just the root open, a marker of level 2 opens two nested structs.
      if (top >= level) {
        Pop(top - level + 1);
        if (!PushStructs(1)) return false;
      } else if (!PushStructs(level - top)) {
        return false;
      }
      continue;
    }
    // Unlike a marker, a plain member may not skip a level: with top 0, level 2 throws.
    if (level > top + 1) throw std::logic_error(LevelError);
    if (level <= top) Pop(top - level + 1);
    if (indexed) {
      if (!PushArray(member)) return false;
    }
    // After PushArray the top is the new array, so the member that opened it becomes its first
    // element.
    if (!Add(member)) return false;
  }
  return true;
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
