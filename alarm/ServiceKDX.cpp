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

}  // namespace

void ServiceKDX::BatchEnded(void* target) {
  Changes* const changes = static_cast<Changes*>(target);
  auto found = std::find_if(t_reportedTo.begin(), t_reportedTo.end(),
                            [changes](const boost::shared_ptr<Changes>& c) { return c.get() == changes; });
  if (found == t_reportedTo.end()) return;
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
    : ServiceAbs(backend, texts),
      m_backend(backend),
      m_rpc(rpc),
      m_started(false),
      m_changes(boost::make_shared<Changes>()),
      m_alive(boost::make_shared<ServiceKDX*>(this)) {}

ServiceKDX::~ServiceKDX() {
  m_rpc->Unregister();
  if (m_started) m_backend->Unsubscribe(*this);
}

void ServiceKDX::SendContainer() { m_rpc->SendContainer(m_backend->GetEntries()); }

int ServiceKDX::AppendEntry(const Alarm& entry) {
  const int result = m_backend->AppendEntry(entry);
  if (result == 1) return result;
  UserLog().ReportAlarm(entry);
  if (result == 0)
    m_rpc->SendEntry(entry);
  else if (result == 2)
    SendContainer();
  else
    throw std::runtime_error("ServiceKDX::AppendEntry");
  return result;
}

void ServiceKDX::AcknowledgeAll(bool onlySelected) {
  const AlarmContainer pending = m_backend->GetEntriesToAcknowledge(onlySelected);
  for (const Alarm& entry : pending) AppendEntry(m_backend->MakeAcknowledgement(entry));
  m_backend->UpdateIndicators();
}

void ServiceKDX::Acknowledge(const Alarm& entry) {
  AppendEntry(m_backend->MakeAcknowledgement(entry));
  m_backend->UpdateIndicators();
}

void ServiceKDX::UpdateIndicators() { m_backend->UpdateIndicators(); }

void ServiceKDX::ClearAllHistory() {
  UserLog().RecordEvent(UserLogAbs::ClearAllHistories);
  m_backend->ClearAllHistory();
  SendContainer();
}

void ServiceKDX::Start() {
  if (m_started) return;
  m_started = true;
  // Made before the first change can come and never changed after: the
  // threads that report changes read it.
  if (ValueStoreAbs* store = ValueStoreAbs::Installed()) {
    m_definitions.reserve(m_backend->GetAlarmCount());
    for (std::uint32_t k = 0; k < m_backend->GetAlarmCount(); ++k)
      if (BitValue* tag = dynamic_cast<BitValue*>(store->GetValue(m_backend->GetAlarmBaseId() + k)))
        m_definitions.emplace(tag->GetData(), tag);
  }
  m_backend->Subscribe(*this);
}

bool ServiceKDX::ClearHistory(const std::vector<std::uint8_t>& numberMask) {
  m_backend->ClearHistory(numberMask);
  SendContainer();
  return true;
}

bool ServiceKDX::LoadHistory(bool keepUnstored) {
  if (!m_backend->LoadHistory(keepUnstored)) return false;
  m_backend->UpdateIndicators();
  SendContainer();
  return true;
}

void ServiceKDX::ClearSysHistory() {
  UserLog().RecordEvent(UserLogAbs::ClearSystemHistory);
  m_backend->ClearSysHistory();
  SendContainer();
}

void ServiceKDX::OnValueChanged(DataModel::DataAbs* data) {
  // The tag is found here, on the thread that changed it, which has time
  // to spare while the GUI thread stores the entries.
  const auto found = m_definitions.find(data);
  BitValue* const definition = found == m_definitions.end() ? nullptr : found->second;
  // Inside a batch of the reporting thread the GUI thread starts storing
  // at once and takes the rest of the batch as it comes; the batch's end
  // tells it that no more are coming.
  const bool inBatch = WakeBatch::IsOpen() && !t_storing;
  bool opened = false;
  if (inBatch && std::none_of(t_reportedTo.begin(), t_reportedTo.end(),
                              [this](const boost::shared_ptr<Changes>& c) { return c == m_changes; })) {
    t_reportedTo.push_back(m_changes);
    WakeBatch::Hold(&ServiceKDX::BatchEnded, m_changes.get());
    opened = true;
  }
  bool first, waiting;
  {
    std::lock_guard<std::mutex> guard(m_changes->lock);
    first = m_changes->pending.empty() && !m_changes->storing;
    m_changes->pending.push_back(data);
    m_changes->definitions.push_back(definition);
    if (opened) ++m_changes->reporting;
    waiting = m_changes->waiting && m_changes->pending.size() >= kPiece;
  }
  if (waiting) m_changes->more.notify_one();
  // The item posted for the first change takes the later ones as well.
  if (first) PostDelivery(inBatch);
}

bool ServiceKDX::TakeChanges(std::chrono::steady_clock::time_point waitUntil) {
  // The taken vectors are empty here; the pending ones get their memory.
  std::unique_lock<std::mutex> guard(m_changes->lock);
  if (m_changes->pending.size() < kPiece && m_changes->reporting > 0) {
    m_changes->waiting = true;
    m_changes->more.wait_until(guard, waitUntil,
                               [this] { return m_changes->pending.size() >= kPiece || m_changes->reporting == 0; });
    m_changes->waiting = false;
  }
  m_delivering.swap(m_changes->pending);
  m_deliveringDefinitions.swap(m_changes->definitions);
  m_changes->storing = !m_delivering.empty();
  return m_changes->storing;
}

void ServiceKDX::EndStoring() {
  bool left;
  {
    std::lock_guard<std::mutex> guard(m_changes->lock);
    m_changes->storing = false;
    left = !m_changes->pending.empty();
  }
  // Changes that came after the last take (the joining time ran out) get
  // an item of their own.
  if (left) PostDelivery(false);
}

void ServiceKDX::PostDelivery(bool atOnce) {
  const boost::weak_ptr<ServiceKDX*> alive = m_alive;
  auto deliver = [alive] {
    if (boost::shared_ptr<ServiceKDX*> service = alive.lock()) (*service)->DeliverChanges();
  };
  if (atOnce)
    KPN::Utility::WorkQueue::Instance().PostAtOnce(deliver);
  else
    KPN::Utility::WorkQueue::Instance().Post(deliver);
}

void ServiceKDX::DeliverChanges() {
  struct Taken {
    ServiceKDX& service;
    const bool storing = t_storing;
    Taken(ServiceKDX& s) : service(s) { t_storing = true; }
    ~Taken() {
      t_storing = storing;
      service.EndStoring();
      service.m_delivering.clear();
      service.m_deliveringDefinitions.clear();
    }
  } taken{*this};
  const auto until = std::chrono::steady_clock::now() + JoiningTime;
  if (!TakeChanges(until)) return;
  if (GetDeferralCount() > 0) {
    for (DataModel::DataAbs* data : m_delivering) DeliverValueChanged(data);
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
  } burst(*m_backend);
  do {
    // The changes taken together came together (one read of the PLC, or
    // the part of it taken at once): they share the panel clock's second
    // of their taking, read once for all of them.
    const std::uint32_t now = m_backend->Now();
    for (std::size_t i = 0; i < m_delivering.size(); ++i) {
      BitValue* definition = m_deliveringDefinitions[i];
      if (!definition) definition = DefinitionOf(m_delivering[i]);
      if (definition) AppendChange(*definition, now);
    }
    RecordDelivered(m_delivering);
    m_delivering.clear();
    m_deliveringDefinitions.clear();
  } while (std::chrono::steady_clock::now() < until && TakeChanges(until));
}

BitValue* ServiceKDX::DefinitionOf(DataModel::DataAbs* data) const {
  auto found = m_definitions.find(data);
  if (found != m_definitions.end()) return found->second;
  ValueManager* manager = dynamic_cast<ValueManager*>(ValueStoreAbs::Installed());
  return dynamic_cast<BitValue*>(manager ? manager->FindValueByData(data) : nullptr);
}

void ServiceKDX::AppendChange(BitValue& definition, std::uint32_t now) {
  Alarm entry(&definition, now, definition.GetBool() ? Alarm::KindCame : Alarm::KindWent);
  entry.TakeValue();
  AppendEntry(entry);
}

void ServiceKDX::OnTagChanged(DataModel::DataAbs* data) {
  if (BitValue* definition = DefinitionOf(data)) AppendChange(*definition, m_backend->Now());
}

}  // namespace Alarm
