#pragma once
// Watches the start-up synchronisation flag of one communication: mirrors
// it into bit n of status word 6, records the communication as synchronised
// and, once every communication has been, copies the flag into the
// all-synchronised value.

#include "platform/comm/DataModel/ObserverAbs.h"
#include "tags/sysvalue/CommunicationSyncStatus.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>

class Value;

namespace Tag {
namespace CS {
class ServiceAbs;
}
namespace SystemValue {

class CommunicationSyncObserver : public DataModel::ObserverAbs {
 public:
  // allSynced gives the value of id `SystemValueId::AllSynchronised` (null while there is none).
  CommunicationSyncObserver(CS::ServiceAbs* service, boost::shared_ptr<detail::CommunicationSyncStatus> status,
                            std::function<Value*()> allSynced, std::uint8_t communication, Value& watched);

  void OnValueChanged(DataModel::DataAbs* data) override;
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}

 private:
  CS::ServiceAbs* m_service;
  boost::shared_ptr<detail::CommunicationSyncStatus> m_status;
  std::function<Value*()> m_allSynced;
  std::uint8_t m_communication;
  Value& m_watched;
};

}  // namespace SystemValue
}  // namespace Tag
