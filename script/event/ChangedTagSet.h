// The data objects whose changes were delivered to an observer since the end
// of the last event cycle: scripts ask whether a tag changed, the event
// manager empties the set after each cycle. Process-wide, made on first
// use; it installs itself where the tag services record deliveries.
#pragma once

#include "tags/store/ChangedTagSetAbs.h"

#include <mutex>
#include <set>

class Value;

class ChangedTagSet : public Tag::ChangedTagSetAbs {
public:
    static ChangedTagSet& Instance();
    // Deletes the set; the next Instance call makes a new one.
    static void Destroy();

    void Insert(DataModel::DataAbs* data) override;
    bool Contains(const Value* value) const;
    bool Contains(const DataModel::DataAbs* data) const;
    void Clear();
    std::size_t Size() const;

private:
    ChangedTagSet() = default;

    mutable std::mutex lock_;
    std::set<const DataModel::DataAbs*> data_;
};
