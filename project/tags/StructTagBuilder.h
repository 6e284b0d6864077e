#pragma once
// Builds the description tree of one structure from its members: nested
// structures from the substructure markers and nesting levels, arrays from
// consecutive members with array indexes.

#include "platform/comm/kq/Core/Tag/Descriptions.h"

#include <cstdint>
#include <vector>

namespace KPN {
namespace DeSer {
namespace Tag {

struct RegistrationContext;
struct TagEntry;

// The life-time cycle of an entry: its communication's when it has flag F1,
// otherwise the record's own.
std::uint16_t LifeTimeCycleOf(const RegistrationContext& context, const TagEntry& entry, std::uint8_t commIndex);

class StructTagBuilder {
 public:
  StructTagBuilder(kq::Core::Tag::StructTag& root, std::uint8_t commIndex, std::uint32_t mode,
                   std::uint16_t lifeTimeCycle, const RegistrationContext& context);

  // False when a member's address could not be made (the structure is
  // then not registered). Throws std::logic_error "KVP file inconsistent:
  // struct level" for a nesting level that jumps.
  bool Build(const std::vector<TagEntry>& members);

 private:
  struct Level {
    bool array;
    unsigned number;
    kq::Core::Tag::CompositeTag* target;
  };

  bool Add(const TagEntry& member);
  void Pop(unsigned count);
  bool PushStructs(unsigned count);
  bool PushArray(const TagEntry& member);

  kq::Core::Tag::StructTag& m_root;
  std::uint8_t m_commIndex;
  std::uint32_t m_mode;
  std::uint16_t m_lifeTimeCycle;
  const RegistrationContext& m_context;
  std::vector<Level> m_levels;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
