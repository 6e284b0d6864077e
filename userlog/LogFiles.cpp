#include "userlog/LogFiles.h"

namespace UL {

LogFiles::LogFiles(int32_t capacity)
    : m_capacity(capacity < 1 ? 1 : capacity),
      m_entries(static_cast<std::size_t>(m_capacity), Entry(0, 0)),
      m_last(-1),
      m_current(-1) {}

void LogFiles::Insert(uint32_t day, int32_t number) {
  int32_t at = m_capacity - 1;
  for (int32_t i = 0; i < m_capacity; ++i) {
    const Entry& e = m_entries[static_cast<std::size_t>(i)];
    if (e.first == day && e.second == number) return;
    if (e.first == 0 || e.first > day || (e.first == day && e.second > number)) {
      at = i;
      break;
    }
  }
  for (int32_t i = m_capacity - 1; i > at; --i)
    m_entries[static_cast<std::size_t>(i)] = m_entries[static_cast<std::size_t>(i - 1)];
  m_entries[static_cast<std::size_t>(at)] = Entry(day, number);
  m_current = at;
  if (m_last < m_capacity - 1) ++m_last;
}

LogFiles::Entry LogFiles::Remove(int32_t index) {
  const Entry removed = m_entries[static_cast<std::size_t>(index)];
  for (int32_t i = index; i < m_last; ++i)
    m_entries[static_cast<std::size_t>(i)] = m_entries[static_cast<std::size_t>(i + 1)];
  if (m_last >= 0) m_entries[static_cast<std::size_t>(m_last)] = Entry(0, 0);
  --m_last;
  if (m_current > index)
    --m_current;
  else if (m_current == index)
    m_current = -1;
  return removed;
}

bool LogFiles::Current(Entry& entry) const {
  if (m_current < 0 || m_entries[static_cast<std::size_t>(m_current)].first == 0) return false;
  entry = m_entries[static_cast<std::size_t>(m_current)];
  return true;
}

bool LogFiles::FindDate(uint32_t day) {
  for (int32_t i = m_last; i >= 0; --i)
    if (m_entries[static_cast<std::size_t>(i)].first == day) {
      m_current = i;
      return true;
    }
  return false;
}

}  // namespace UL
