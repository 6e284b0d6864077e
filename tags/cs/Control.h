#pragma once
// The control words of one communication: written by the PLC, read by the
// runtime.

#include "project/values/Value.h"
#include "tags/cs/Exception.h"

#include <cstdint>
#include <vector>

namespace Tag {
namespace CS {

class Control {
 public:
  explicit Control(const std::vector<Value*>& values) : m_values(values) {}

  const std::vector<Value*>& GetValues() const { return m_values; }
  std::size_t GetWordCount() const { return m_values.size(); }
  // Whether GetWord(index) finds a word (and so does not throw).
  bool HasWord(std::size_t index) const { return index < m_values.size() && m_values[index] != nullptr; }
  // Throws InvalidWordIndex for an index beyond the list.
  Value& GetWord(std::size_t index) const {
    if (!HasWord(index)) {
      throw InvalidWordIndex();
    }
    return *m_values[index];
  }

  bool IsErrorRefreshRequested() const { return (GetWord(0).GetUInt16() & 0x00E0) != 0; }
  bool IsDateTimeReadRequested() const { return (GetWord(0).GetUInt16() & 0x0400) != 0; }
  bool IsDateTimeWriteRequested() const { return (GetWord(0).GetUInt16() & 0x0800) != 0; }
  bool IsScreenChangeRequested() const { return (GetWord(0).GetUInt16() & 0x1000) != 0; }
  bool IsDataSyncRequested() const { return (GetWord(0).GetUInt16() & 0x8000) != 0; }
  bool IsTouchLocked() const { return (GetWord(2).GetUInt16() & 0x0002) != 0; }
  bool IsRecipeLoadRequested() const { return (GetWord(2).GetUInt16() & 0x00C0) != 0; }
  bool IsStringSyncRequested() const { return (GetWord(2).GetUInt16() & 0x0800) != 0; }
  bool IsFuncExecuteFlagSet() const { return (GetWord(2).GetUInt16() & 0x4000) != 0; }
  bool IsFuncExecuteRequested() const { return (GetWord(2).GetUInt16() & 0x8000) != 0; }
  std::uint16_t GetWord16(std::size_t index) const { return GetWord(index).GetUInt16(); }
  std::uint16_t GetWord3() const { return GetWord16(3); }

  // Seconds between two date/time writes.
  std::uint16_t GetPeriod() const { return m_period; }
  void SetPeriod(std::uint16_t seconds) { m_period = seconds; }

 private:
  std::vector<Value*> m_values;
  std::uint16_t m_period = 10;
};

}  // namespace CS
}  // namespace Tag
