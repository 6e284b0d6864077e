#include "tags/status/ConnectionStatusAggregator.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"

#include <algorithm>

namespace Tag {
namespace detail {

class ConnectionStatusAggregator::EntryObserver : public UpdateObserver {
public:
    EntryObserver(ConnectionStatusAggregator& owner, Value& value, std::size_t index)
        : owner_(owner), value_(value), index_(index)
    {
    }
    void OnTagChanged(DataModel::DataAbs*) override { owner_.SetState(index_, value_.AsBool()); }

private:
    ConnectionStatusAggregator& owner_;
    Value& value_;
    std::size_t index_;
};

ConnectionStatusAggregator::ConnectionStatusAggregator(ConnectionStatusVisualizer::Settings visualizer)
    : visualizer_(std::move(visualizer))
{
}

ConnectionStatusAggregator::~ConnectionStatusAggregator()
{
    Clear();
}

void ConnectionStatusAggregator::AddValue(Value& value)
{
    entries_.push_back(Entry{&value, std::unique_ptr<EntryObserver>(new EntryObserver(*this, value, entries_.size()))});
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        states_.resize(entries_.size(), 0);
        allTrue_ = false;
    }
    value.GetData()->AddObserver(entries_.back().observer.get());
}

void ConnectionStatusAggregator::AddObserver(KPN::Utility::OptionalOwner<DataModel::ObserverAbs>&& observer)
{
    observers_.push_back(std::move(observer));
}

void ConnectionStatusAggregator::Clear()
{
    for (Entry& entry : entries_) {
        entry.value->GetData()->RemoveObserver(entry.observer.get());
    }
    entries_.clear();
}

void ConnectionStatusAggregator::SetState(std::size_t index, bool on)
{
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (index >= states_.size()) {
            return;
        }
        states_[index] = on ? 1 : 0;
        const bool allTrue = std::find(states_.begin(), states_.end(), 0) == states_.end();
        if (allTrue == allTrue_) {
            return;
        }
        allTrue_ = allTrue;
    }
    // Observers read the current state, so the last notice shows the last
    // change even when two communications report at once.
    for (auto& observer : observers_) {
        observer->OnValueChanged(nullptr);
    }
}

std::unique_ptr<DataModel::ObserverAbs> ConnectionStatusAggregator::CreateStatusObserver(NumericValue<bool>& value,
                                                                                         std::size_t position)
{
    return std::unique_ptr<DataModel::ObserverAbs>(
        new ConnectionStatusVisualizer(value, static_cast<int>(position), visualizer_));
}

}  // namespace detail
}  // namespace Tag
