// The index of the user log files of the log directory: up to a capacity of
// {day, number} pairs, oldest first, and the one in use.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace UL {

class LogFiles {
public:
    typedef std::pair<uint32_t, int32_t> Entry; // day (0 = free slot), number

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
    bool IsFull() const { return entries_.back().first != 0; }
    bool IsEmpty() const { return last_ < 0; }
    const Entry& At(int32_t index) const { return entries_[static_cast<std::size_t>(index)]; }
    int32_t GetLast() const { return last_; }
    void SetCurrent(int32_t index) { current_ = index; }

private:
    int32_t capacity_;
    std::vector<Entry> entries_;
    int32_t last_;
    int32_t current_;
};

} // namespace UL
