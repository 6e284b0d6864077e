#include "alarm/ServiceKVB.h"

#include "alarm/Exception.h"
#include "alarm/ServiceBackend.h"

namespace Alarm {

ServiceKVB::ServiceKVB(const boost::shared_ptr<ServiceBackend>& backend,
                       const boost::shared_ptr<AlarmTextService>& texts, const boost::shared_ptr<RpcKVB>& rpc)
    : ServiceAbs(backend, texts), backend_(backend), rpc_(rpc)
{
}

ServiceKVB::~ServiceKVB() { rpc_->Unregister(); }

int ServiceKVB::AppendEntry(const Alarm& entry)
{
    const std::uint8_t result = rpc_->AppendEntry(entry);
    if (result != 0) {
        UserLog().ReportAlarm(entry);
        return 0;
    }
    return 1;
}

void ServiceKVB::AcknowledgeAll(bool onlySelected)
{
    const AlarmContainer pending = backend_->GetEntriesToAcknowledge(onlySelected);
    for (const Alarm& entry : pending)
        AppendEntry(backend_->MakeAcknowledgement(entry));
    UpdateIndicators();
}

void ServiceKVB::Acknowledge(const Alarm& entry)
{
    AppendEntry(backend_->MakeAcknowledgement(entry));
    UpdateIndicators();
}

void ServiceKVB::UpdateIndicators() { rpc_->UpdateIndicators(); }

void ServiceKVB::ClearAllHistory()
{
    UserLog().RecordEvent(UserLogAbs::ClearAllHistories);
    rpc_->ClearAllHistory();
}

void ServiceKVB::Start()
{
    AlarmContainer entries;
    if (!rpc_->GetHistory(entries))
        throw GettingHistoryFailed();
    backend_->SetEntries(entries);
}

bool ServiceKVB::ClearHistory(const std::vector<std::uint8_t>& numberMask)
{
    return rpc_->ClearHistory(numberMask) != 0;
}

bool ServiceKVB::LoadHistory(bool keepUnstored)
{
    if (rpc_->LoadHistory(keepUnstored) == 0)
        return false;
    UpdateIndicators();
    return true;
}

void ServiceKVB::ClearSysHistory()
{
    UserLog().RecordEvent(UserLogAbs::ClearSystemHistory);
    rpc_->ClearSysHistory();
}

} // namespace Alarm
