#include "script/event/ChangedTagSet.h"

#include "project/values/Value.h"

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

void ChangedTagSet::Insert(DataModel::DataAbs* data)
{
    std::lock_guard<std::mutex> guard(lock_);
    data_.insert(data);
}

bool ChangedTagSet::Contains(const Value* value) const
{
    return value && Contains(value->GetData());
}

bool ChangedTagSet::Contains(const DataModel::DataAbs* data) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return data && data_.count(data) != 0;
}

void ChangedTagSet::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    data_.clear();
}

std::size_t ChangedTagSet::Size() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return data_.size();
}
