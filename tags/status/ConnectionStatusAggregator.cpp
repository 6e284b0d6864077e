/*
 * Folds one boolean per registered value into a single all-true flag. Each value gets an
 * EntryObserver that passes its changes, with a fixed index, to SetState, which recomputes the
 * flag and notifies the observers only when it flips. The state lock covers the states and the
 * update of the flag, but not the notices.
 */
#include "tags/status/ConnectionStatusAggregator.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"

#include <algorithm>

namespace Tag {
namespace detail {

class ConnectionStatusAggregator::EntryObserver : public UpdateObserver {
 public:
  EntryObserver(ConnectionStatusAggregator& owner, Value& value, std::size_t index)
      : m_owner(owner), m_value(value), m_index(index) {}
  void OnTagChanged(DataModel::DataAbs*) override { m_owner.SetState(m_index, m_value.AsBool()); }

 private:
  ConnectionStatusAggregator& m_owner;
  Value& m_value;
  std::size_t m_index;
};

ConnectionStatusAggregator::ConnectionStatusAggregator(ConnectionStatusVisualizer::Settings visualizer)
    : m_visualizer(std::move(visualizer)) {}

ConnectionStatusAggregator::~ConnectionStatusAggregator() { Clear(); }

// The new state starts at 0, so {1, 1} becomes {1, 1, 0} and the flag is false until this value
// reports true. Registration with the data comes last, so that a notice finds its state in place.
void ConnectionStatusAggregator::AddValue(Value& value) {
  m_entries.push_back(Entry{&value, std::unique_ptr<EntryObserver>(new EntryObserver(*this, value, m_entries.size()))});
  {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_states.resize(m_entries.size(), 0);
    m_allTrue = false;
  }
  value.GetData()->AddObserver(m_entries.back().observer.get());
}

void ConnectionStatusAggregator::AddObserver(KPN::Utility::OptionalOwner<DataModel::ObserverAbs>&& observer) {
  m_observers.push_back(std::move(observer));
}

void ConnectionStatusAggregator::Clear() {
  for (Entry& entry : m_entries) {
    // The data was given a plain pointer to the observer, so it is unregistered before the entries
    // are destroyed; the values must still exist here.
    entry.value->GetData()->RemoveObserver(entry.observer.get());
  }
  m_entries.clear();
}

void ConnectionStatusAggregator::SetState(std::size_t index, bool on) {
  {
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (index >= m_states.size()) {
      return;
    }
    m_states[index] = on ? 1 : 0;
    const bool allTrue = std::find(m_states.begin(), m_states.end(), 0) == m_states.end();
    // With {1, 0}, a true for index 1 flips the flag and notifies; a repeated true returns here.
    if (allTrue == m_allTrue) {
      return;
    }
    m_allTrue = allTrue;
  }
  // Observers read the current state, so the last notice shows the last
  // change even when two communications report at once.
  for (auto& observer : m_observers) {
    observer->OnValueChanged(nullptr);
  }
}

std::unique_ptr<DataModel::ObserverAbs> ConnectionStatusAggregator::CreateStatusObserver(NumericValue<bool>& value,
                                                                                         std::size_t position) {
  return std::unique_ptr<DataModel::ObserverAbs>(
      new ConnectionStatusVisualizer(value, static_cast<int>(position), m_visualizer));
}

}  // namespace detail
}  // namespace Tag
