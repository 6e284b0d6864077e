#include "controls/lists/AlarmEntries.h"

#include <new>
#include <stdexcept>

namespace KPN {
namespace Controls {

AlarmEntries::AlarmEntries()
    : m_reserve([](std::vector<Alarm::Alarm>& entries, std::size_t capacity) { entries.reserve(capacity); }) {}

bool AlarmEntries::Clear(std::size_t capacity, bool sectioned) {
  m_entries.clear();
  m_ends[0] = m_ends[1] = m_ends[2] = 0;
  m_sectioned = sectioned;
  try {
    m_reserve(m_entries, capacity);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return m_entries.capacity() >= capacity;
}

std::size_t AlarmEntries::GrownCapacity(std::size_t capacity, std::size_t needed) {
  if (needed < capacity) return capacity;
  return capacity + ((needed - capacity) / kGrowthStep + 1) * kGrowthStep;
}

bool AlarmEntries::Grow() {
  const std::size_t needed = m_entries.size() + 1;
  if (needed <= m_entries.capacity()) return true;
  const std::size_t capacity = GrownCapacity(m_entries.capacity(), needed);
  // Grown into a copy so that a failure leaves the list untouched.
  std::vector<Alarm::Alarm> grown;
  try {
    m_reserve(grown, capacity);
    grown.insert(grown.end(), m_entries.begin(), m_entries.end());
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  m_entries.swap(grown);
  return true;
}

int AlarmEntries::SectionOf(const Alarm::Alarm& entry) const {
  if (!m_sectioned) return 2;
  const uint8_t displayClass = entry.GetDisplayClass();
  return displayClass >= 2 ? 0 : (displayClass == 1 ? 1 : 2);
}

std::size_t AlarmEntries::Insert(const Alarm::Alarm& entry, bool atSectionStart) {
  const int section = SectionOf(entry);
  const std::size_t index = atSectionStart ? SectionStart(section) : SectionEnd(section);
  m_entries.insert(m_entries.begin() + std::ptrdiff_t(index), entry);
  for (int s = section; s < 3; ++s) ++m_ends[s];
  return index;
}

void AlarmEntries::Erase(std::size_t index) {
  m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
  for (int s = 0; s < 3; ++s)
    if (m_ends[s] > index) --m_ends[s];
}

bool AlarmEntries::RemoveInSection(const Alarm::Alarm& entry) {
  const int section = SectionOf(entry);
  for (std::size_t i = SectionStart(section); i < SectionEnd(section); ++i) {
    const Alarm::Alarm& e = m_entries[i];
    if (e.GetNumber() == entry.GetNumber() && e.GetDisplayClass() == entry.GetDisplayClass() &&
        e.IsSystemEntry() == entry.IsSystemEntry()) {
      Erase(i);
      return true;
    }
  }
  return false;
}

bool AlarmEntries::RemoveNewest(const Alarm::Alarm& entry) {
  for (std::size_t i = m_entries.size(); i-- > 0;) {
    const Alarm::Alarm& e = m_entries[i];
    if (e.GetNumber() == entry.GetNumber() && e.IsSystemEntry() == entry.IsSystemEntry()) {
      Erase(i);
      return true;
    }
  }
  return false;
}

}  // namespace Controls
}  // namespace KPN
