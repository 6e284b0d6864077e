// The data objects whose changes were delivered to an observer since the end
// of the last event cycle: scripts ask whether a tag changed, the event
// manager empties the set after each cycle. Process-wide, made on first
// use; it installs itself where the tag services record deliveries.
#pragma once

#include "tags/store/ChangedTagSetAbs.h"

#include <mutex>
#include <cstddef>
#include <vector>

class Value;

class ChangedTagSet : public Tag::ChangedTagSetAbs {
public:
    static ChangedTagSet& Instance();
    // Deletes the set; the next Instance call makes a new one.
    static void Destroy();

    void Insert(DataModel::DataAbs* data) override;
    void InsertAll(DataModel::DataAbs* const* data, std::size_t count) override;
    bool Contains(const Value* value) const;
    bool Contains(const DataModel::DataAbs* data) const;
    void Clear();
    std::size_t Size() const;

private:
    ChangedTagSet() = default;
    // Sorts the objects and drops repeats (lock held).
    void Normalise() const;

    mutable std::mutex lock_;
    // Deliveries far outnumber the questions (a burst of alarms records
    // thousands at once): the objects are appended as they come and sorted
    // when asked about, or when repeats pile up. Clearing keeps the memory.
    mutable std::vector<const DataModel::DataAbs*> data_;
    // How many of data_ from the start are sorted and without repeats.
    mutable std::size_t sorted_ = 0;
};
