#include "tags/cs/DateTimeAbs.h"

#include "project/values/ClockEncoding.h"
#include "project/values/Value.h"

namespace Tag {
namespace CS {
namespace detail {

DateTimeWords::DateTimeWords(const std::vector<Value*>& values) : m_values(values) {
  m_data.reserve(m_values.size());
  for (Value* value : m_values) m_data.push_back(value->GetData());
}

bool DateTimeWords::WriteCurrentTime() { return ClockEncoding::ReadClockIntoGroup(m_values.data(), m_values.size()); }

bool DateTimeWords::SetSystemTime() { return ClockEncoding::SetClockFromGroup(m_values.data(), m_values.size()); }

std::unique_ptr<DateTimeAbs> DateTimeWords::Clone() const {
  return std::unique_ptr<DateTimeAbs>(new DateTimeWords(m_values));
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
