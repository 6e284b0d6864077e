/*
 * Keeps an ordered list in a ring: positions count from m_head and become storage slots through
 * Slot. Insert makes room with Grow, takes the index from the section bounds in m_ends, and lets
 * Count record the alarm number. RemoveNewest uses those per-number records to turn a lone entry
 * into a gap without a search; otherwise it scans and calls Erase. Settle later closes the gaps,
 * and whatever moves entries to other slots must also forget the remembered slots.
 */
#include "controls/lists/AlarmEntries.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace KPN {
namespace Controls {

AlarmEntries::AlarmEntries()
    : m_reserve([](std::vector<Alarm::Alarm>& entries, std::size_t capacity) { entries.reserve(capacity); }) {}

bool AlarmEntries::MakeRing(std::vector<Alarm::Alarm>& ring, std::size_t capacity) const {
  try {
    m_reserve(ring, capacity);
    // A replaced reserver may return without throwing and still leave too little room; that counts
    // as a failure too.
    if (ring.capacity() < capacity) return false;
    ring.resize(capacity);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

bool AlarmEntries::Clear(std::size_t capacity, bool sectioned) {
  m_head = m_used = m_count = 0;
  m_firstGap = kNoGap;
  m_ends[0] = m_ends[1] = m_ends[2] = 0;
  m_sectioned = sectioned;
  // m_slotOfNumber may stay stale here: it is read only after m_ofNumber is found nonzero, and
  // Count sets both together.
  std::fill(m_ofNumber.begin(), m_ofNumber.end(), 0);
  std::fill(m_gap.begin(), m_gap.end(), 0);
  if (m_ring.size() >= capacity) return true;
  std::vector<Alarm::Alarm> ring;
  // A ring that could not be made whole keeps the room it had.
  if (!MakeRing(ring, capacity)) return false;
  m_ring.swap(ring);
  m_gap.assign(m_ring.size(), 0);
  return true;
}

std::size_t AlarmEntries::GrownCapacity(std::size_t capacity, std::size_t needed) {
  if (needed < capacity) return capacity;
  // From 256 slots, needing 257 gives 512; needing 512 gives 768, as a whole difference still adds
  // one more step.
  return capacity + ((needed - capacity) / kGrowthStep + 1) * kGrowthStep;
}

void AlarmEntries::Settle() const {
  if (m_used == m_count) {
    m_firstGap = kNoGap;
    return;
  }
  // Entries before the first gap stay put. With A, gap, B, gap, C, the walk starts at position 1,
  // B goes to 1 and C to 2, and m_used drops from 5 to 3.
  std::size_t to = m_firstGap;
  for (std::size_t from = m_firstGap; from < m_used; ++from) {
    const std::size_t slot = Slot(from);
    if (m_gap[slot]) {
      m_gap[slot] = 0;
      continue;
    }
    m_ring[Slot(to++)] = m_ring[slot];
  }
  m_used = m_count;
  m_firstGap = kNoGap;
  std::fill(m_slotOfNumber.begin(), m_slotOfNumber.end(), kNoSlot);
}

bool AlarmEntries::Grow() {
  const std::size_t needed = m_count + 1;
  if (m_used + 1 <= m_ring.size()) return true;
  // The used span fills the ring, but some of it is gaps, so closing them frees a slot without
  // allocating.
  if (needed <= m_ring.size()) {
    Settle();
    return true;
  }
  // Grown into a new ring so that a failure leaves the list untouched.
  std::vector<Alarm::Alarm> grown;
  if (!MakeRing(grown, GrownCapacity(m_ring.size(), needed))) return false;
  Settle();
  for (std::size_t i = 0; i < m_count; ++i) grown[i] = m_ring[Slot(i)];
  m_ring.swap(grown);
  m_gap.assign(m_ring.size(), 0);
  m_head = 0;
  std::fill(m_slotOfNumber.begin(), m_slotOfNumber.end(), kNoSlot);
  return true;
}

// Without sections everything falls in section 2, whose start stays 0 because the first two ends
// are never raised.
int AlarmEntries::SectionOf(const Alarm::Alarm& entry) const {
  if (!m_sectioned) return 2;
  const uint8_t displayClass = entry.GetDisplayClass();
  return displayClass >= 2 ? 0 : (displayClass == 1 ? 1 : 2);
}

void AlarmEntries::Count(const Alarm::Alarm& entry, int step, std::size_t slot) {
  if (entry.IsSystemEntry()) return;
  const std::size_t number = entry.GetNumber();
  if (number >= m_ofNumber.size()) {
    m_ofNumber.resize(number + 1, 0);
    m_slotOfNumber.resize(number + 1, kNoSlot);
  }
  m_ofNumber[number] = uint32_t(int64_t(m_ofNumber[number]) + step);
  // A first entry for number 7 in slot 12 records 12. A second one makes the count 2 and the slot
  // unknown; removing either leaves it unknown, since the survivor's slot was not kept.
  m_slotOfNumber[number] = m_ofNumber[number] == 1 && step > 0 ? slot : kNoSlot;
}

std::size_t AlarmEntries::Insert(const Alarm::Alarm& entry, bool atSectionStart) {
  if (!Grow()) throw std::bad_alloc();
  const int section = SectionOf(entry);
  const std::size_t index = atSectionStart ? SectionStart(section) : SectionEnd(section);
  std::size_t slot;
  if (index == 0) {
    // At the head: nothing moves.
    m_head = m_head == 0 ? m_ring.size() - 1 : m_head - 1;
    slot = m_head;
    // Positions count from the head, which has just moved back by one, so the first gap is now one
    // further on.
    if (m_firstGap != kNoGap) ++m_firstGap;
  } else if (index == m_count) {
    // Behind the last entry (and any gaps): nothing moves.
    slot = Slot(m_used);
  } else {
    Settle();
    // The shorter side moves by one slot.
    if (index < m_count - index) {
      m_head = m_head == 0 ? m_ring.size() - 1 : m_head - 1;
      for (std::size_t i = 0; i < index; ++i) m_ring[Slot(i)] = m_ring[Slot(i + 1)];
    } else {
      for (std::size_t i = m_count; i > index; --i) m_ring[Slot(i)] = m_ring[Slot(i - 1)];
    }
    // Must come before Count below, which records the new entry's own slot.
    std::fill(m_slotOfNumber.begin(), m_slotOfNumber.end(), kNoSlot);
    slot = Slot(index);
  }
  m_ring[slot] = entry;
  m_gap[slot] = 0;
  ++m_used;
  ++m_count;
  Count(entry, 1, slot);
  // The section's own end and those of all later sections shift by one.
  for (int s = section; s < 3; ++s) ++m_ends[s];
  return index;
}

void AlarmEntries::Erase(std::size_t index) {
  Settle();
  // Counted before the moves below overwrite the entry.
  Count(m_ring[Slot(index)], -1, kNoSlot);
  // With 10 entries and index 2, the two entries in front move instead of the seven behind, and
  // the head advances by one.
  if (index < m_count - 1 - index) {
    for (std::size_t i = index; i > 0; --i) m_ring[Slot(i)] = m_ring[Slot(i - 1)];
    m_head = Slot(1);
  } else {
    for (std::size_t i = index; i + 1 < m_count; ++i) m_ring[Slot(i)] = m_ring[Slot(i + 1)];
  }
  --m_count;
  m_used = m_count;
  std::fill(m_slotOfNumber.begin(), m_slotOfNumber.end(), kNoSlot);
  for (int s = 0; s < 3; ++s)
    if (m_ends[s] > index) --m_ends[s];
}

bool AlarmEntries::RemoveInSection(const Alarm::Alarm& entry) {
  // System entries are not counted, so only a project entry can be ruled out without a scan.
  if (!entry.IsSystemEntry() && (entry.GetNumber() >= m_ofNumber.size() || m_ofNumber[entry.GetNumber()] == 0))
    return false;
  const int section = SectionOf(entry);
  for (std::size_t i = SectionStart(section); i < SectionEnd(section); ++i) {
    const Alarm::Alarm& e = At(i);
    // The display class is compared even within a section, because section 0 takes every class
    // from 2 up and an unsectioned list mixes them all.
    if (e.GetNumber() == entry.GetNumber() && e.GetDisplayClass() == entry.GetDisplayClass() &&
        e.IsSystemEntry() == entry.IsSystemEntry()) {
      Erase(i);
      return true;
    }
  }
  return false;
}

bool AlarmEntries::RemoveNewest(const Alarm::Alarm& entry) {
  if (!entry.IsSystemEntry()) {
    const std::size_t number = entry.GetNumber();
    if (number >= m_ofNumber.size() || m_ofNumber[number] == 0) return false;
    const std::size_t slot = m_slotOfNumber[number];
    // The alarm's only entry, where it was put, in a list of one section
    // (whose end is the count): a gap takes its place.
    if (!m_sectioned && slot != kNoSlot && !m_gap[slot] && !m_ring[slot].IsSystemEntry() &&
        m_ring[slot].GetNumber() == number) {
      // Undoes Slot: with 256 slots and the head at 254, slot 1 is position 3, gaps included.
      const std::size_t position = slot >= m_head ? slot - m_head : slot + m_ring.size() - m_head;
      Count(m_ring[slot], -1, kNoSlot);
      --m_count;
      --m_ends[2];
      if (position + 1 == m_used) {
        // The last one, and the gaps before it: nothing is left behind.
        --m_used;
        while (m_used > m_count && m_gap[Slot(m_used - 1)]) m_gap[Slot(--m_used)] = 0;
        if (m_used == m_count) m_firstGap = kNoGap;
      } else {
        m_gap[slot] = 1;
        // kNoGap is the largest value, so the first gap made always replaces it.
        if (position < m_firstGap) m_firstGap = position;
      }
      return true;
    }
  }
  for (std::size_t i = m_count; i-- > 0;) {
    const Alarm::Alarm& e = At(i);
    if (e.GetNumber() == entry.GetNumber() && e.IsSystemEntry() == entry.IsSystemEntry()) {
      Erase(i);
      return true;
    }
  }
  return false;
}

}  // namespace Controls
}  // namespace KPN
