#include "alarm/ServiceKDX.h"

#include "alarm/ServiceBackend.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"
#include "tags/store/ValueManager.h"

#include "platform/wince/WakeBatch.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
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
    // The alarm tag of each pending change (null: to be looked up).
    std::vector<BitValue*> definitions;
    // How many reporting threads are inside a batch of changes (the values
    // of one read) that handed over changes and has not ended yet; the GUI
    // thread, storing the first ones, waits for the rest of the batch.
    unsigned reporting = 0;
    bool waiting = false;
    // The GUI thread is storing changes it took and takes the pending ones
    // after them: no further work item is needed.
    bool storing = false;
    std::condition_variable more;
};

namespace {

// While a batch is still being reported, the GUI thread takes its changes
// in pieces of at least this many: taken one by one, each would wait for
// the reporting thread to let go of its tag.
const std::size_t kPiece = 256;

// The change sets that the calling thread's open batch handed changes to;
// each is kept alive until the batch ends.
thread_local std::vector<boost::shared_ptr<ServiceKDX::Changes>> t_reportedTo;
// Set while the calling thread stores changes: a batch it opens itself
// meanwhile is not waited for.
thread_local bool t_storing = false;

} // namespace

void ServiceKDX::BatchEnded(void* target)
{
    Changes* const changes = static_cast<Changes*>(target);
    auto found = std::find_if(t_reportedTo.begin(), t_reportedTo.end(),
                              [changes](const boost::shared_ptr<Changes>& c) { return c.get() == changes; });
    if (found == t_reportedTo.end())
        return;
    const boost::shared_ptr<Changes> kept = std::move(*found);
    t_reportedTo.erase(found);
    {
        std::lock_guard<std::mutex> guard(kept->lock);
        --kept->reporting;
    }
    kept->more.notify_all();
}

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
    // Made before the first change can come and never changed after: the
    // threads that report changes read it.
    if (ValueStoreAbs* store = ValueStoreAbs::Installed()) {
        definitions_.reserve(backend_->GetAlarmCount());
        for (std::uint32_t k = 0; k < backend_->GetAlarmCount(); ++k)
            if (BitValue* tag = dynamic_cast<BitValue*>(store->GetValue(backend_->GetAlarmBaseId() + k)))
                definitions_.emplace(tag->GetData(), tag);
    }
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
    // The tag is found here, on the thread that changed it, which has time
    // to spare while the GUI thread stores the entries.
    const auto found = definitions_.find(data);
    BitValue* const definition = found == definitions_.end() ? nullptr : found->second;
    // Inside a batch of the reporting thread the GUI thread starts storing
    // at once and takes the rest of the batch as it comes; the batch's end
    // tells it that no more are coming.
    const bool inBatch = WakeBatch::IsOpen() && !t_storing;
    bool opened = false;
    if (inBatch && std::none_of(t_reportedTo.begin(), t_reportedTo.end(),
                                [this](const boost::shared_ptr<Changes>& c) { return c == changes_; })) {
        t_reportedTo.push_back(changes_);
        WakeBatch::Hold(&ServiceKDX::BatchEnded, changes_.get());
        opened = true;
    }
    bool first, waiting;
    {
        std::lock_guard<std::mutex> guard(changes_->lock);
        first = changes_->pending.empty() && !changes_->storing;
        changes_->pending.push_back(data);
        changes_->definitions.push_back(definition);
        if (opened)
            ++changes_->reporting;
        waiting = changes_->waiting && changes_->pending.size() >= kPiece;
    }
    if (waiting)
        changes_->more.notify_one();
    // The item posted for the first change takes the later ones as well.
    if (first)
        PostDelivery(inBatch);
}

bool ServiceKDX::TakeChanges(std::chrono::steady_clock::time_point waitUntil)
{
    // The taken vectors are empty here; the pending ones get their memory.
    std::unique_lock<std::mutex> guard(changes_->lock);
    if (changes_->pending.size() < kPiece && changes_->reporting > 0) {
        changes_->waiting = true;
        changes_->more.wait_until(guard, waitUntil,
                                  [this] { return changes_->pending.size() >= kPiece || changes_->reporting == 0; });
        changes_->waiting = false;
    }
    delivering_.swap(changes_->pending);
    deliveringDefinitions_.swap(changes_->definitions);
    changes_->storing = !delivering_.empty();
    return changes_->storing;
}

void ServiceKDX::EndStoring()
{
    bool left;
    {
        std::lock_guard<std::mutex> guard(changes_->lock);
        changes_->storing = false;
        left = !changes_->pending.empty();
    }
    // Changes that came after the last take (the joining time ran out) get
    // an item of their own.
    if (left)
        PostDelivery(false);
}

void ServiceKDX::PostDelivery(bool atOnce)
{
    const boost::weak_ptr<ServiceKDX*> alive = alive_;
    auto deliver = [alive] {
        if (boost::shared_ptr<ServiceKDX*> service = alive.lock())
            (*service)->DeliverChanges();
    };
    if (atOnce)
        KPN::Utility::WorkQueue::Instance().PostAtOnce(deliver);
    else
        KPN::Utility::WorkQueue::Instance().Post(deliver);
}

void ServiceKDX::DeliverChanges()
{
    struct Taken {
        ServiceKDX& service;
        const bool storing = t_storing;
        Taken(ServiceKDX& s) : service(s) { t_storing = true; }
        ~Taken()
        {
            t_storing = storing;
            service.EndStoring();
            service.delivering_.clear();
            service.deliveringDefinitions_.clear();
        }
    } taken{*this};
    const auto until = std::chrono::steady_clock::now() + JoiningTime;
    if (!TakeChanges(until))
        return;
    if (GetDeferralCount() > 0) {
        for (DataModel::DataAbs* data : delivering_)
            DeliverValueChanged(data);
        return;
    }
    // The burst's history writes and list updates are made together.
    // Changes that come while it is stored (the rest of the PLC's scan)
    // join it, so that the list's next frame shows all of them; for a
    // while only, so that a stream that never ends still gets its frames.
    struct Burst {
        ServiceBackend& backend;
        explicit Burst(ServiceBackend& b) : backend(b) { backend.BeginBurst(); }
        ~Burst() { backend.EndBurst(); }
    } burst(*backend_);
    do {
        for (std::size_t i = 0; i < delivering_.size(); ++i) {
            BitValue* definition = deliveringDefinitions_[i];
            if (!definition)
                definition = DefinitionOf(delivering_[i]);
            if (definition)
                AppendChange(*definition);
        }
        RecordDelivered(delivering_);
        delivering_.clear();
        deliveringDefinitions_.clear();
    } while (std::chrono::steady_clock::now() < until && TakeChanges(until));
}

BitValue* ServiceKDX::DefinitionOf(DataModel::DataAbs* data) const
{
    auto found = definitions_.find(data);
    if (found != definitions_.end())
        return found->second;
    ValueManager* manager = dynamic_cast<ValueManager*>(ValueStoreAbs::Installed());
    return dynamic_cast<BitValue*>(manager ? manager->FindValueByData(data) : nullptr);
}

void ServiceKDX::AppendChange(BitValue& definition)
{
    Alarm entry(&definition, backend_->Now(), definition.GetBool() ? Alarm::KindCame : Alarm::KindWent);
    entry.TakeValue();
    AppendEntry(entry);
}

void ServiceKDX::OnTagChanged(DataModel::DataAbs* data)
{
    if (BitValue* definition = DefinitionOf(data))
        AppendChange(*definition);
}

} // namespace Alarm
