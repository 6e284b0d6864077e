/*
 * Keeps one status value per communication and passes the combined state to the owner after a
 * change. The aggregate owns the change observer, while this class owns the values and their
 * status observers, so teardown has to follow a fixed order.
 */
#include "project/values/ConnectionStatus.h"

namespace Tag {

class ConnectionStatus::ChangeObserver : public DataModel::ObserverAbs {
 public:
  ChangeObserver(ConnectionStatusOwnerAbs* owner, ConnectionStatus* status) : m_owner(owner), m_status(status) {}
  void OnValueChanged(DataModel::DataAbs*) override {
    // A null owner is allowed and gets no reports. The aggregate pointer is already null while the
    // destructor's reset deletes the aggregate, so a late call ends here.
    if (m_owner && m_status->m_aggregate) m_owner->OnConnectionStatusChanged(m_status->m_aggregate->GetState());
  }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}

 private:
  ConnectionStatusOwnerAbs* m_owner;
  ConnectionStatus* m_status;
};

ConnectionStatus::ConnectionStatus(ConnectionStatusOwnerAbs* owner, std::unique_ptr<StatusAggregateAbs> aggregate)
    : m_aggregate(std::move(aggregate)) {
  m_aggregate->RegisterChangeObserver(
      KPN::Utility::OptionalOwner<DataModel::ObserverAbs>::Own(new ChangeObserver(owner, this)));
}

ConnectionStatus::~ConnectionStatus() {
  // Observers are detached while both they and the values still exist. The double bound covers a
  // value whose observer was never created because AddCommunication threw.
  for (std::size_t i = 0; i < m_statusObservers.size() && i < m_values.size(); ++i)
    m_values[i]->GetData()->RemoveObserver(m_statusObservers[i].get());
  m_aggregate.reset();
  m_statusObservers.clear();
  m_values.clear();
}

std::size_t ConnectionStatus::AddCommunication() {
  m_values.push_back(std::make_unique<NumericValue<bool>>(false));
  NumericValue<bool>& value = *m_values.back();
  m_aggregate->RegisterValue(value);
  // The size before the push is the new position: 0 for the first communication, for which the
  // method returns 1.
  m_statusObservers.push_back(m_aggregate->CreateStatusObserver(value, m_statusObservers.size()));
  value.GetData()->AddObserver(m_statusObservers.back().get());
  return m_values.size();
}

}  // namespace Tag
