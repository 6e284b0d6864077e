/*
 * Handles each change of one communication's flag in a fixed order: pass it to the service, record
 * it if true, then test whether the record is complete. The status object is shared by pointer, so
 * an observer sees the marks the others have set.
 */
#include "tags/sysvalue/CommunicationSyncObserver.h"

#include "project/values/Value.h"
#include "tags/cs/ServiceAbs.h"

namespace Tag {
namespace SystemValue {

CommunicationSyncObserver::CommunicationSyncObserver(CS::ServiceAbs* service,
                                                     boost::shared_ptr<detail::CommunicationSyncStatus> status,
                                                     std::function<Value*()> allSynced, std::uint8_t communication,
                                                     Value& watched)
    : m_service(service),
      m_status(std::move(status)),
      m_allSynced(std::move(allSynced)),
      m_communication(communication),
      m_watched(watched) {}

void CommunicationSyncObserver::OnValueChanged(DataModel::DataAbs*) {
  const bool synced = m_watched.AsBool();
  if (m_service != nullptr) {
    m_service->UpdateStatus(m_communication, synced);
  }
  if (synced) {
    m_status->MarkSynced(m_communication);
  }
  // Tested after the marking above, so the flag that completes the set is itself copied in the
  // same call. Marks are not taken back: once complete, a later false from one communication is
  // copied too.
  if (m_status->IsComplete()) {
    Value* all = m_allSynced ? m_allSynced() : nullptr;
    if (all != nullptr) {
      all->Set(synced);
    }
  }
}

}  // namespace SystemValue
}  // namespace Tag
