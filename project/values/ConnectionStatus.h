#pragma once
// One boolean status value per communication of the project. Each value is
// watched by a status observer of the control/status exchange, and every
// change reaches the owner as the combined state of all communications.
// The exchange itself (its per-communication observers and the combination
// of their states) comes in through StatusAggregateAbs.

#include "project/values/BoolValue.h"
#include "project/values/OptionalOwner.h"

#include "platform/comm/DataModel/ObserverAbs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tag {

// Receives the combined state after a change of any status value.
class ConnectionStatusOwnerAbs {
 public:
  virtual ~ConnectionStatusOwnerAbs() = default;
  virtual void OnConnectionStatusChanged(std::uint8_t state) = 0;
};

// The control/status exchange's combination of the per-communication states.
class StatusAggregateAbs {
 public:
  virtual ~StatusAggregateAbs() = default;
  virtual void RegisterValue(NumericValue<bool>& value) = 0;
  // Called with the aggregate's state whenever a registered value changes.
  virtual void RegisterChangeObserver(KPN::Utility::OptionalOwner<DataModel::ObserverAbs>&& observer) = 0;
  virtual std::uint8_t GetState() const = 0;
  // The per-communication observer of a status value at its position.
  virtual std::unique_ptr<DataModel::ObserverAbs> CreateStatusObserver(NumericValue<bool>& value,
                                                                       std::size_t position) = 0;
};

class ConnectionStatus {
 public:
  ConnectionStatus(ConnectionStatusOwnerAbs* owner, std::unique_ptr<StatusAggregateAbs> aggregate);
  ~ConnectionStatus();
  ConnectionStatus(const ConnectionStatus&) = delete;
  ConnectionStatus& operator=(const ConnectionStatus&) = delete;

  // Adds the status value of the next communication; returns the new count.
  std::size_t AddCommunication();
  std::size_t Size() const { return m_values.size(); }
  NumericValue<bool>* GetValue(std::size_t position) const {
    return position < m_values.size() ? m_values[position].get() : nullptr;
  }

 private:
  class ChangeObserver;

  std::vector<std::unique_ptr<NumericValue<bool>>> m_values;
  std::vector<std::unique_ptr<DataModel::ObserverAbs>> m_statusObservers;
  std::unique_ptr<StatusAggregateAbs> m_aggregate;
};

}  // namespace Tag
