#pragma once
// Date/time tags: tags of system function F2 whose communication exchanges
// date and time are registered as special tags instead of ordinary ones,
// and leave the tag sets.

namespace KPN {
namespace DeSer {
namespace Tag {

struct RegistrationContext;
struct TagSets;
struct TagCommRecord;

class SpecialTagRegistrar {
 public:
  SpecialTagRegistrar(TagSets& sets, const RegistrationContext& context) : m_sets(sets), m_context(context) {}
  void RegisterAll();
  void RegisterDateTimeTag(const TagCommRecord& record);

 private:
  bool IsDateTimeTag(const TagCommRecord& record) const;

  TagSets& m_sets;
  const RegistrationContext& m_context;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
