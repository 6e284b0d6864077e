#include "alarm/ServiceKDX.h"

#include "alarm/ServiceBackend.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"
#include "tags/store/ValueManager.h"

#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace Alarm {

// The alarm tag changes not yet taken by the GUI thread. A burst of alarms
// (many bits that a PLC sets in one scan) so costs one work item, not one
// each.
struct ServiceKDX::Changes {
    std::mutex lock;
    std::vector<DataModel::DataAbs*> pending;
};

ServiceKDX::ServiceKDX(const boost::shared_ptr<ServiceBackend>& backend,
                       const boost::shared_ptr<AlarmTextService>& texts, const boost::shared_ptr<RpcKDXAbs>& rpc)
    : ServiceAbs(backend, texts), backend_(backend), rpc_(rpc), started_(false),
      changes_(boost::make_shared<Changes>()), alive_(boost::make_shared<ServiceKDX*>(this))
{
}

ServiceKDX::~ServiceKDX()
{
    rpc_->Unregister();
    if (started_)
        backend_->Unsubscribe(*this);
}

void ServiceKDX::SendContainer() { rpc_->SendContainer(backend_->GetEntries()); }

int ServiceKDX::AppendEntry(const Alarm& entry)
{
    const int result = backend_->AppendEntry(entry);
    if (result == 1)
        return result;
    UserLog().ReportAlarm(entry);
    if (result == 0)
        rpc_->SendEntry(entry);
    else if (result == 2)
        SendContainer();
    else
        throw std::runtime_error("ServiceKDX::AppendEntry");
    return result;
}

void ServiceKDX::AcknowledgeAll(bool onlySelected)
{
    const AlarmContainer pending = backend_->GetEntriesToAcknowledge(onlySelected);
    for (const Alarm& entry : pending)
        AppendEntry(backend_->MakeAcknowledgement(entry));
    backend_->UpdateIndicators();
}

void ServiceKDX::Acknowledge(const Alarm& entry)
{
    AppendEntry(backend_->MakeAcknowledgement(entry));
    backend_->UpdateIndicators();
}

void ServiceKDX::UpdateIndicators() { backend_->UpdateIndicators(); }

void ServiceKDX::ClearAllHistory()
{
    UserLog().RecordEvent(UserLogAbs::ClearAllHistories);
    backend_->ClearAllHistory();
    SendContainer();
}

void ServiceKDX::Start()
{
    if (started_)
        return;
    started_ = true;
    backend_->Subscribe(*this);
}

bool ServiceKDX::ClearHistory(const std::vector<std::uint8_t>& numberMask)
{
    backend_->ClearHistory(numberMask);
    SendContainer();
    return true;
}

bool ServiceKDX::LoadHistory(bool keepUnstored)
{
    if (!backend_->LoadHistory(keepUnstored))
        return false;
    backend_->UpdateIndicators();
    SendContainer();
    return true;
}

void ServiceKDX::ClearSysHistory()
{
    UserLog().RecordEvent(UserLogAbs::ClearSystemHistory);
    backend_->ClearSysHistory();
    SendContainer();
}

void ServiceKDX::OnValueChanged(DataModel::DataAbs* data)
{
    bool first;
    {
        std::lock_guard<std::mutex> guard(changes_->lock);
        first = changes_->pending.empty();
        changes_->pending.push_back(data);
    }
    // The item posted for the first change takes the later ones as well.
    if (!first)
        return;
    const boost::weak_ptr<ServiceKDX*> alive = alive_;
    KPN::Utility::WorkQueue::Instance().Post([alive] {
        if (boost::shared_ptr<ServiceKDX*> service = alive.lock())
            (*service)->DeliverChanges();
    });
}

void ServiceKDX::DeliverChanges()
{
    std::vector<DataModel::DataAbs*> taken;
    {
        std::lock_guard<std::mutex> guard(changes_->lock);
        taken.swap(changes_->pending);
    }
    for (DataModel::DataAbs* data : taken)
        DeliverValueChanged(data);
}

void ServiceKDX::OnTagChanged(DataModel::DataAbs* data)
{
    ValueManager* manager = dynamic_cast<ValueManager*>(ValueStoreAbs::Installed());
    Value* value = manager ? manager->FindValueByData(data) : nullptr;
    BitValue* definition = dynamic_cast<BitValue*>(value);
    if (!definition)
        return;
    Alarm entry(definition, backend_->Now(), definition->GetBool() ? Alarm::KindCame : Alarm::KindWent);
    entry.TakeValue();
    AppendEntry(entry);
}

} // namespace Alarm
