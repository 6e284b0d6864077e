#include "userlog/LogFiles.h"

namespace UL {

LogFiles::LogFiles(int32_t capacity)
    : capacity_(capacity < 1 ? 1 : capacity), entries_(static_cast<std::size_t>(capacity_), Entry(0, 0)), last_(-1),
      current_(-1)
{
}

void LogFiles::Insert(uint32_t day, int32_t number)
{
    int32_t at = capacity_ - 1;
    for (int32_t i = 0; i < capacity_; ++i) {
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.first == day && e.second == number)
            return;
        if (e.first == 0 || e.first > day || (e.first == day && e.second > number)) {
            at = i;
            break;
        }
    }
    for (int32_t i = capacity_ - 1; i > at; --i)
        entries_[static_cast<std::size_t>(i)] = entries_[static_cast<std::size_t>(i - 1)];
    entries_[static_cast<std::size_t>(at)] = Entry(day, number);
    current_ = at;
    if (last_ < capacity_ - 1)
        ++last_;
}

LogFiles::Entry LogFiles::Remove(int32_t index)
{
    const Entry removed = entries_[static_cast<std::size_t>(index)];
    for (int32_t i = index; i < last_; ++i)
        entries_[static_cast<std::size_t>(i)] = entries_[static_cast<std::size_t>(i + 1)];
    if (last_ >= 0)
        entries_[static_cast<std::size_t>(last_)] = Entry(0, 0);
    --last_;
    if (current_ > index)
        --current_;
    else if (current_ == index)
        current_ = -1;
    return removed;
}

bool LogFiles::Current(Entry& entry) const
{
    if (current_ < 0 || entries_[static_cast<std::size_t>(current_)].first == 0)
        return false;
    entry = entries_[static_cast<std::size_t>(current_)];
    return true;
}

bool LogFiles::FindDate(uint32_t day)
{
    for (int32_t i = last_; i >= 0; --i)
        if (entries_[static_cast<std::size_t>(i)].first == day) {
            current_ = i;
            return true;
        }
    return false;
}

} // namespace UL
