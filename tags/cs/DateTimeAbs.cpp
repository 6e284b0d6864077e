#include "tags/cs/DateTimeAbs.h"

#include "project/values/ClockEncoding.h"
#include "project/values/Value.h"

namespace Tag {
namespace CS {
namespace detail {

DateTimeWords::DateTimeWords(const std::vector<Value*>& values) : values_(values)
{
    data_.reserve(values_.size());
    for (Value* value : values_)
        data_.push_back(value->GetData());
}

bool DateTimeWords::WriteCurrentTime() { return ClockEncoding::ReadClockIntoGroup(values_.data(), values_.size()); }

bool DateTimeWords::SetSystemTime() { return ClockEncoding::SetClockFromGroup(values_.data(), values_.size()); }

std::unique_ptr<DateTimeAbs> DateTimeWords::Clone() const
{
    return std::unique_ptr<DateTimeAbs>(new DateTimeWords(values_));
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
