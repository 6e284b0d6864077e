#include "script/event/ChangedTagSet.h"

#include "project/values/Value.h"

#include <cstdint>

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

std::size_t ChangedTagSet::PlaceOf(const DataModel::DataAbs* data) const
{
    // Objects lie at least 16 bytes apart: the low bits say nothing, the
    // multiplication spreads the rest over the table's width.
    const std::size_t mask = places_.size() - 1;
    std::size_t i = ((reinterpret_cast<std::uintptr_t>(data) >> 4) * 0x9E3779B97F4A7C15ull) >> 20 & mask;
    while (places_[i] && places_[i] != data)
        i = (i + 1) & mask;
    return i;
}

void ChangedTagSet::Grow()
{
    std::vector<const DataModel::DataAbs*> old(places_.empty() ? 1024 : places_.size() * 2, nullptr);
    old.swap(places_);
    taken_.clear();
    for (const DataModel::DataAbs* data : old)
        if (data) {
            const std::size_t place = PlaceOf(data);
            places_[place] = data;
            taken_.push_back(place);
        }
}

void ChangedTagSet::InsertAll(DataModel::DataAbs* const* data, std::size_t count)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (std::size_t k = 0; k < count; ++k) {
        if (!data[k])
            continue;
        if (2 * (taken_.size() + 1) > places_.size())
            Grow();
        const std::size_t place = PlaceOf(data[k]);
        if (!places_[place]) {
            places_[place] = data[k];
            taken_.push_back(place);
        }
    }
}

bool ChangedTagSet::Contains(const Value* value) const
{
    return value && Contains(value->GetData());
}

bool ChangedTagSet::Contains(const DataModel::DataAbs* data) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return data && !places_.empty() && places_[PlaceOf(data)] == data;
}

void ChangedTagSet::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    for (std::size_t place : taken_)
        places_[place] = nullptr;
    taken_.clear();
}

std::size_t ChangedTagSet::Size() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return taken_.size();
}
