#pragma once
// Combines the per-communication connection states into one
// all-communications-connected state and tells its observers when that
// state flips; makes the per-communication visualizer that confirms a
// re-established connection to the user.

#include "project/values/ConnectionStatus.h"
#include "project/values/OptionalOwner.h"
#include "tags/status/ConnectionStatusVisualizer.h"
#include "tags/store/UpdateObserver.h"

#include <cstdint>
#include <atomic>
#include <deque>
#include <mutex>
#include <memory>
#include <vector>

class Value;

namespace Tag {
namespace detail {

class ConnectionStatusAggregator : public StatusAggregateAbs {
 public:
  explicit ConnectionStatusAggregator(
      ConnectionStatusVisualizer::Settings visualizer = ConnectionStatusVisualizer::Settings());
  ~ConnectionStatusAggregator() override;

  void AddValue(Value& value);
  void AddObserver(KPN::Utility::OptionalOwner<DataModel::ObserverAbs>&& observer);
  bool IsAllTrue() const { return m_allTrue.load(); }
  void Clear();

  // StatusAggregateAbs
  void RegisterValue(NumericValue<bool>& value) override { AddValue(value); }
  void RegisterChangeObserver(KPN::Utility::OptionalOwner<DataModel::ObserverAbs>&& observer) override {
    AddObserver(std::move(observer));
  }
  std::uint8_t GetState() const override { return m_allTrue.load() ? 1 : 0; }
  std::unique_ptr<DataModel::ObserverAbs> CreateStatusObserver(NumericValue<bool>& value,
                                                               std::size_t position) override;

 private:
  class EntryObserver;
  struct Entry {
    Value* value;
    std::unique_ptr<EntryObserver> observer;
  };

  void SetState(std::size_t index, bool on);

  std::vector<Entry> m_entries;
  std::deque<std::uint8_t> m_states;
  // Each communication reports its state from its own thread.
  mutable std::mutex m_stateLock;
  std::atomic<bool> m_allTrue{true};
  std::vector<KPN::Utility::OptionalOwner<DataModel::ObserverAbs>> m_observers;
  ConnectionStatusVisualizer::Settings m_visualizer;
};

}  // namespace detail
}  // namespace Tag
