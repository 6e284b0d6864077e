/*
 * Sends appends, clears, history loads and indicator updates through m_rpc, while m_backend picks
 * the entries to acknowledge and builds their acknowledgements. Start fills the back-end's list
 * from the fetched history.
 */
#include "alarm/ServiceKVB.h"

#include "alarm/Exception.h"
#include "alarm/ServiceBackend.h"

namespace Alarm {

ServiceKVB::ServiceKVB(const boost::shared_ptr<ServiceBackend>& backend,
                       const boost::shared_ptr<AlarmTextService>& texts, const boost::shared_ptr<RpcKVB>& rpc)
    : ServiceAbs(backend, texts), m_backend(backend), m_rpc(rpc) {}

ServiceKVB::~ServiceKVB() { m_rpc->Unregister(); }

int ServiceKVB::AppendEntry(const Alarm& entry) {
  const std::uint8_t result = m_rpc->AppendEntry(entry);
  // The reply's sense is turned round for the caller: a nonzero reply, say 2, is logged and
  // returns 0, while a zero reply returns 1 and leaves no user log record.
  if (result != 0) {
    UserLog().ReportAlarm(entry);
    return 0;
  }
  return 1;
}

void ServiceKVB::AcknowledgeAll(bool onlySelected) {
  const AlarmContainer pending = m_backend->GetEntriesToAcknowledge(onlySelected);
  for (const Alarm& entry : pending) AppendEntry(m_backend->MakeAcknowledgement(entry));
  // Requested once after the loop, not once per acknowledged entry.
  UpdateIndicators();
}

void ServiceKVB::Acknowledge(const Alarm& entry) {
  AppendEntry(m_backend->MakeAcknowledgement(entry));
  UpdateIndicators();
}

void ServiceKVB::UpdateIndicators() { m_rpc->UpdateIndicators(); }

void ServiceKVB::ClearAllHistory() {
  UserLog().RecordEvent(UserLogAbs::ClearAllHistories);
  m_rpc->ClearAllHistory();
}

void ServiceKVB::Start() {
  AlarmContainer entries;
  // Throws before SetEntries, so a failed fetch leaves the back-end's list as it was.
  if (!m_rpc->GetHistory(entries)) throw GettingHistoryFailed();
  m_backend->SetEntries(entries);
}

bool ServiceKVB::ClearHistory(const std::vector<std::uint8_t>& numberMask) {
  return m_rpc->ClearHistory(numberMask) != 0;
}

bool ServiceKVB::LoadHistory(bool keepUnstored) {
  if (m_rpc->LoadHistory(keepUnstored) == 0) return false;
  UpdateIndicators();
  return true;
}

void ServiceKVB::ClearSysHistory() {
  UserLog().RecordEvent(UserLogAbs::ClearSystemHistory);
  m_rpc->ClearSysHistory();
}

}  // namespace Alarm
