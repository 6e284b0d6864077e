#include "script/event/ChangedTagSet.h"

#include "project/values/Value.h"

#include <algorithm>

namespace {
std::mutex instanceLock;
ChangedTagSet* instance = nullptr;
}  // namespace

ChangedTagSet& ChangedTagSet::Instance()
{
    std::lock_guard<std::mutex> guard(instanceLock);
    if (!instance) {
        instance = new ChangedTagSet();
        Tag::ChangedTagSetAbs::Install(instance);
    }
    return *instance;
}

void ChangedTagSet::Destroy()
{
    std::lock_guard<std::mutex> guard(instanceLock);
    if (!instance)
        return;
    Tag::ChangedTagSetAbs::Install(nullptr);
    delete instance;
    instance = nullptr;
}

void ChangedTagSet::Insert(DataModel::DataAbs* data) { InsertAll(&data, 1); }

void ChangedTagSet::InsertAll(DataModel::DataAbs* const* data, std::size_t count)
{
    std::lock_guard<std::mutex> guard(lock_);
    data_.insert(data_.end(), data, data + count);
    // Repeats of the same objects (a tag that changes in every cycle) are
    // folded once they double the set, so it stays within twice its size.
    if (data_.size() - sorted_ > sorted_ + 1024)
        Normalise();
}

void ChangedTagSet::Normalise() const
{
    if (sorted_ == data_.size())
        return;
    const auto middle = data_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    std::sort(middle, data_.end());
    std::inplace_merge(data_.begin(), middle, data_.end());
    data_.erase(std::unique(data_.begin(), data_.end()), data_.end());
    sorted_ = data_.size();
}

bool ChangedTagSet::Contains(const Value* value) const
{
    return value && Contains(value->GetData());
}

bool ChangedTagSet::Contains(const DataModel::DataAbs* data) const
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!data)
        return false;
    Normalise();
    return std::binary_search(data_.begin(), data_.end(), data);
}

void ChangedTagSet::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    data_.clear();
    sorted_ = 0;
}

std::size_t ChangedTagSet::Size() const
{
    std::lock_guard<std::mutex> guard(lock_);
    Normalise();
    return data_.size();
}
