// The index of the user log files of the log directory: up to a capacity of
// {day, number} pairs, oldest first, and the one in use.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace UL {

class LogFiles {
 public:
  typedef std::pair<uint32_t, int32_t> Entry;  // day (0 = free slot), number

  // A capacity below 1 counts as 1.
  explicit LogFiles(int32_t capacity);

  // Keeps the order by day, then number; an equal pair changes nothing.
  // The inserted entry becomes the current one.
  void Insert(uint32_t day, int32_t number);
  Entry Remove(int32_t index);
  // False when there is none (or its day is 0).
  bool Current(Entry& entry) const;
  // The newest entry of that day becomes current.
  bool FindDate(uint32_t day);
  bool IsFull() const { return m_entries.back().first != 0; }
  bool IsEmpty() const { return m_last < 0; }
  const Entry& At(int32_t index) const { return m_entries[static_cast<std::size_t>(index)]; }
  int32_t GetLast() const { return m_last; }
  void SetCurrent(int32_t index) { m_current = index; }

 private:
  int32_t m_capacity;
  std::vector<Entry> m_entries;
  int32_t m_last;
  int32_t m_current;
};

}  // namespace UL
