/*
 * Routes tag and list transfers to the communication they belong to. The public calls check their
 * input, pick a proxy member function and pass it to a shared transfer helper, which fetches the
 * proxy and makes the call. An installed remote writer diverts the writes, while reads still go to
 * the communications. Bit and string tags are collected per communication during loading and later
 * read as whole lists. Entered values are passed on to the installed service, which comes back
 * here for its writes.
 */
#include "tags/comm/CommunicationAccess.h"

#include "tags/comm/AssignAndSyncWriteAbs.h"
#include "tags/comm/CommunicationIndexFinder.h"

#include "project/values/Value.h"
#include "utility/Log.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Manager.h"

#include <boost/make_shared.hpp>

#include <atomic>

namespace Tag {

namespace {

constexpr std::uint8_t BitTagType = 1;
constexpr std::uint8_t StringTagType = 12;

// Counts the answers of one request sent to every communication and calls
// the completion once, when the last one is in. Answers come on several
// manager threads at once.
class CallbackCollector {
 public:
  // The expected count must be above zero and equal the number of answers that will come, or the
  // completion never runs.
  CallbackCollector(const boost::function<void(bool)>& done, unsigned expected) : m_done(done), m_expected(expected) {}

  void OnDone(bool ok) {
    // The success is counted before the answer; the other way round, the last thread could miss a
    // success still being added. With three expected and the answers true, false, true, the counts
    // end at 3 and 2, so the completion gets false.
    if (ok) ++m_succeeded;
    // Exactly one answer sees the last count; the success count it reads
    // includes every answer before it.
    if (++m_answered == m_expected) m_done(m_succeeded.load() == m_expected);
  }

 private:
  boost::function<void(bool)> m_done;
  const unsigned m_expected;
  std::atomic<unsigned> m_answered{0};
  std::atomic<unsigned> m_succeeded{0};
};

// Copyable function object for the command. Its copies share one collector and keep it alive until
// the last of them is gone, long after the requesting call has returned.
struct CallbackCollectorHolder {
  boost::shared_ptr<CallbackCollector> collector;
  void operator()(bool ok) const { collector->OnDone(ok); }
};

kq::Core::DataList One(Value* value) { return kq::Core::DataList{value->GetData()}; }

bool IsInternal(const Value* value) { return value->GetCommunicationIndex() == Value::NoCommunication; }

}  // namespace

CommunicationAccess::CommunicationAccess() : m_syncSlots(new SyncSlot[SyncSlotCount]) {
  // Each slot starts out with its own position as communication index.
  for (unsigned i = 0; i < SyncSlotCount; ++i) m_syncSlots[i].communicationIndex = static_cast<std::int32_t>(i);
}

CommunicationAccess::~CommunicationAccess() = default;

CommunicationAccess& CommunicationAccess::Instance() {
  // Built on the first call, and the language makes that first call thread-safe.
  static CommunicationAccess access;
  return access;
}

kq::CommunicationProxy CommunicationAccess::Proxy(unsigned communication) {
  return kq::Manager::Instance().GetCommunication(static_cast<int>(communication));
}

void CommunicationAccess::SetNumCommunications(std::uint8_t count) {
  // The count is the upper bound for the index checks below, and both tag lists are resized along
  // with it.
  m_numCommunications = count;
  m_bitTags.Resize(count);
  m_stringTags.Resize(count);
}

void CommunicationAccess::RegisterTagByType(std::uint8_t typeCode, Value* value) {
  if (!value) return;
  // Codes other than these two are ignored, so such tags appear in neither list.
  if (typeCode == BitTagType)
    m_bitTags.Append(value);
  else if (typeCode == StringTagType)
    m_stringTags.Append(value);
}

void CommunicationAccess::AddToErrorRefreshList(Value* value, bool atFront) {
  // Shares the bit tag list, so these values are read together with the registered bit tags.
  // Unlike registration, null is not filtered out here.
  if (atFront)
    m_bitTags.Prepend(value);
  else
    m_bitTags.Append(value);
}

void CommunicationAccess::SetAssignAndSyncWrite(const boost::shared_ptr<AssignAndSyncWriteAbs>& service) {
  m_service = service;
}

bool CommunicationAccess::ReadSync(unsigned communication, const kq::Core::DataList& data) {
  return TransferList(communication, data, &kq::CommunicationProxy::PriorityReadSync);
}

void CommunicationAccess::SetRemoteWrite(const boost::shared_ptr<RemoteWriteAbs>& writer) { m_remoteWrite = writer; }

bool CommunicationAccess::WriteSync(unsigned communication, const kq::Core::DataList& data) {
  if (m_remoteWrite) {
    // The index is checked here as well, so callers get the same false for a bad index with or
    // without a remote writer.
    if (communication >= m_numCommunications) return false;
    m_remoteWrite->Write(data);
    return true;
  }
  return TransferList(communication, data, &kq::CommunicationProxy::PriorityWriteSync);
}

bool CommunicationAccess::TransferList(unsigned communication, const kq::Core::DataList& data, SyncTransfer transfer) {
  // With two communications, 0 and 1 pass and 2 gives false. The result of the transfer itself is
  // dropped, so true means only that the request was made.
  if (communication >= m_numCommunications) return false;
  (Proxy(communication).*transfer)(data);
  return true;
}

bool CommunicationAccess::Execute(unsigned communication, const kq::Core::Command::Abs& command) {
  // No range check here, unlike the list transfers; the result is the proxy's own.
  return Proxy(communication).Execute(command);
}

bool CommunicationAccess::ReadTagSync(Value* value) {
  return TransferTag(value, &kq::CommunicationProxy::PriorityReadSync);
}

bool CommunicationAccess::WriteTagSync(Value* value) {
  // A null value falls through to TransferTag, which answers false for it.
  if (m_remoteWrite && value) {
    if (!IsInternal(value)) m_remoteWrite->Write(One(value));
    return true;
  }
  return TransferTag(value, &kq::CommunicationProxy::PriorityWriteSync);
}

bool CommunicationAccess::TransferTag(Value* value, SyncTransfer transfer) {
  if (!value) return false;
  // Internal tags have no communication to ask for a proxy, so the test must come before the
  // lookup.
  if (!IsInternal(value)) (Proxy(value->GetCommunicationIndex()).*transfer)(One(value));
  return true;
}

bool CommunicationAccess::WriteTagSyncAndNotify(Value* value) {
  if (!value) return false;
  if (IsInternal(value)) return true;
  // The runtime tells its own listeners of what it wrote.
  if (m_remoteWrite) {
    m_remoteWrite->Write(One(value));
    return true;
  }
  const kq::CommunicationProxy proxy = Proxy(value->GetCommunicationIndex());
  const kq::Core::DataList data = One(value);
  // Listeners are told only after a successful write. The caller gets true either way, as the tag
  // was valid.
  if (proxy.PriorityWriteSync(data)) proxy.Execute(kq::Core::Command::WrittenTags(data));
  return true;
}

bool CommunicationAccess::ReadAsync(unsigned communication, const kq::Core::DataList& data,
                                    const boost::function<void(bool)>& done) {
  return TransferListAsync(communication, data, done, &kq::CommunicationProxy::PriorityReadAsync);
}

bool CommunicationAccess::WriteAsync(unsigned communication, const kq::Core::DataList& data,
                                     const boost::function<void(bool)>& done) {
  if (m_remoteWrite) {
    if (communication >= m_numCommunications) return false;
    const bool written = m_remoteWrite->Write(data);
    // The completion runs on the calling thread before this function returns, so the caller must
    // not hold a lock that the completion takes. Here it does learn the writer's result.
    if (done) done(written);
    return true;
  }
  return TransferListAsync(communication, data, done, &kq::CommunicationProxy::PriorityWriteAsync);
}

bool CommunicationAccess::TransferListAsync(unsigned communication, const kq::Core::DataList& data,
                                            const boost::function<void(bool)>& done, AsyncTransfer transfer) {
  // On false the completion is never called, so a caller waiting for it must check the result.
  if (communication >= m_numCommunications) return false;
  (Proxy(communication).*transfer)(data, done);
  return true;
}

bool CommunicationAccess::StartListRead(const char* what, const CommunicationDataLists& lists,
                                        const kq::CommunicationProxy& proxy, const boost::function<void(bool)>& done) {
  KPN_LOG(kq::Logger::Log::Debug, "tag") << what;
  // The proxy is turned back into its index to select that communication's part of the lists.
  const unsigned index = CommunicationIndexFinder(proxy);
  return proxy.PriorityReadAsync(lists.Get(index), done);
}

bool CommunicationAccess::StartErrorRefresh(const kq::CommunicationProxy& proxy,
                                            const boost::function<void(bool)>& done) {
  // The refresh reads the bit tag list, including what AddToErrorRefreshList put there.
  return StartListRead("Start error refresh\n", m_bitTags, proxy, done);
}

bool CommunicationAccess::StartReadAllStrings(const kq::CommunicationProxy& proxy,
                                              const boost::function<void(bool)>& done) {
  return StartListRead("Start read all strings\n", m_stringTags, proxy, done);
}

void CommunicationAccess::ExecuteOnAllCommunications(const boost::function<void(bool)>& done) {
  // One copy of the count serves both the collector and the loop, so the answers expected always
  // match the commands sent.
  const unsigned count = m_numCommunications;
  // Nothing to wait for: all (none) succeeded.
  if (count == 0) {
    done(true);
    return;
  }
  auto collector = boost::make_shared<CallbackCollector>(done, count);
  for (unsigned i = 0; i < count; ++i) {
    const CallbackCollectorHolder holder{collector};
    // A command the communication does not take will never be answered;
    // count it as a failed answer so the completion still comes.
    if (!Execute(i, kq::Core::Command::CallbackCommand(holder))) holder(false);
  }
}

void CommunicationAccess::ExecuteOnEach(const kq::Core::Command::Abs& command) {
  // Results are ignored; a communication that refuses the command does not keep the others from
  // getting it.
  for (unsigned i = 0; i < m_numCommunications; ++i) Execute(i, command);
}

void CommunicationAccess::NotifyScriptStart() { ExecuteOnEach(kq::Core::Command::ScriptStart()); }

void CommunicationAccess::NotifyScriptEnd() { ExecuteOnEach(kq::Core::Command::ScriptEnd()); }

void CommunicationAccess::SwitchTag(Value* value, bool off) {
  if (!value || IsInternal(value)) return;
  // The command takes the state as "on", the reverse of this parameter. Null and internal tags
  // have been sorted out above.
  Execute(value->GetCommunicationIndex(), kq::Core::Command::TagSwitch(value->GetData(), !off));
}

bool CommunicationAccess::AssignAndSyncWrite(ValueFormatter& formatter, const std::string& text) {
  // Without a service the short circuit gives false and the text is not looked at.
  return m_service && m_service->AssignAndSyncWrite(formatter, text);
}

bool CommunicationAccess::UpdateTags(AssignCommandAbs& command) { return m_service && m_service->UpdateTags(command); }

}  // namespace Tag
