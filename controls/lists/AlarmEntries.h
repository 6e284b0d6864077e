// The entries an alarm list window shows: copies of alarm entries, kept in
// up to three priority sections (display class 2, then 1, then 0) while the
// list is ordered by priority, else in one section. Its capacity is
// reserved up front and grows in whole steps of 256 entries; a growth that
// cannot be had leaves the entries as they were. The entries lie in a ring
// over the reserved room, so that a new entry at either end of the list
// (the newest comes first) moves none of the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "alarm/Alarm.h"

namespace KPN {
namespace Controls {

class AlarmEntries {
 public:
  static constexpr std::size_t kGrowthStep = 256;
  // Reserves room for a capacity; may throw std::bad_alloc or
  // std::length_error. Replaceable so that a failed growth can be shown.
  using Reserver = std::function<void(std::vector<Alarm::Alarm>&, std::size_t)>;

  AlarmEntries();

  // Empties the list and reserves capacity again; sectioned: whether the
  // entries are kept in priority sections until the next clear. False when
  // the capacity could not be reserved (the list is empty either way).
  bool Clear(std::size_t capacity, bool sectioned);
  // The capacity the list grows to so that needed entries fit: whole steps
  // of 256 past the needed size.
  static std::size_t GrownCapacity(std::size_t capacity, std::size_t needed);
  // Makes room for one more entry; false when the list could not grow.
  bool Grow();
  // Inserts at the start or the end of the entry's section; answers the index.
  std::size_t Insert(const Alarm::Alarm& entry, bool atSectionStart);
  // The first entry with the entry's number and display class within that
  // class's section; false when there is none.
  bool RemoveInSection(const Alarm::Alarm& entry);
  // The last entry with the number and origin (project or system); false
  // when there is none.
  bool RemoveNewest(const Alarm::Alarm& entry);

  bool IsSectioned() const { return m_sectioned; }
  // Section 0 holds display class 2, section 1 class 1, section 2 class 0.
  std::size_t SectionStart(int section) const { return section == 0 ? 0 : m_ends[section - 1]; }
  std::size_t SectionEnd(int section) const { return m_ends[section]; }
  std::size_t Size() const { return m_count; }
  std::size_t Capacity() const { return m_ring.size(); }
  bool Empty() const { return m_count == 0; }
  const Alarm::Alarm& At(std::size_t index) const {
    if (index >= m_firstGap) Settle();
    return m_ring[Slot(index)];
  }
  void SetReserver(Reserver reserver) { m_reserve = std::move(reserver); }

 private:
  int SectionOf(const Alarm::Alarm& entry) const;
  void Erase(std::size_t index);
  // The ring's slot of position i (gaps included) from the head.
  std::size_t Slot(std::size_t i) const {
    const std::size_t slot = m_head + i;
    return slot >= m_ring.size() ? slot - m_ring.size() : slot;
  }
  // A ring of that many slots, through the reserver; false when it cannot be had.
  bool MakeRing(std::vector<Alarm::Alarm>& ring, std::size_t capacity) const;
  // Counts the project entries of each alarm number in the list, and
  // remembers the slot of a number's only one.
  void Count(const Alarm::Alarm& entry, int step, std::size_t slot);
  // Closes the gaps: the list's entries one after the other from the head.
  void Settle() const;

  // m_used slots from m_head on (wrapping round) hold the list in order;
  // m_count of them are entries, the others gaps that removals left. The
  // first m_firstGap of them are entries. A removal of an alarm's only
  // entry leaves a gap instead of moving the entries behind it; the gaps
  // close before an entry behind the first of them is read, or the room
  // is needed: once in a frame, not once an alarm.
  mutable std::vector<Alarm::Alarm> m_ring;
  mutable std::vector<uint8_t> m_gap;
  mutable std::size_t m_head = 0;
  mutable std::size_t m_used = 0;
  std::size_t m_count = 0;
  static constexpr std::size_t kNoGap = ~std::size_t(0);
  mutable std::size_t m_firstGap = kNoGap;
  std::size_t m_ends[3] = {0, 0, 0};
  bool m_sectioned = false;
  // Per alarm number, its project entries in the list and, while it has
  // one and nothing moved it since, that entry's slot (kNoSlot when unknown).
  std::vector<std::uint32_t> m_ofNumber;
  static constexpr std::size_t kNoSlot = ~std::size_t(0);
  mutable std::vector<std::size_t> m_slotOfNumber;
  Reserver m_reserve;
};

}  // namespace Controls
}  // namespace KPN
