/*
 * Takes an entered text either into a local value or, for a tag flagged as shared, to the runtime
 * process. The remote path sends plain text and blocks on a promise, which HandleRemote fulfils
 * from another call when the answer arrives. Both sides meet in m_pending, guarded by
 * m_pendingLock.
 */
#include "tags/comm/AssignAndSyncWriteKVB.h"

#include "tags/comm/CommunicationAccess.h"
#include "tags/rpc/ClientAbs.h"

#include "project/format/ValueFormatter.h"
#include "project/values/Value.h"

#include <boost/make_shared.hpp>

namespace Tag {

namespace {
// Value flag of the tags a web process takes from the runtime process.
constexpr std::uint8_t SharedWithRuntime = 0x20;
}  // namespace

AssignAndSyncWriteKVB::AssignAndSyncWriteKVB(const boost::shared_ptr<Rpc::ClientAbs>& client) : m_client(client) {}

bool AssignAndSyncWriteKVB::AssignAndSyncWrite(ValueFormatter& formatter, const std::string& text) {
  Value* value = formatter.GetValue();
  // A formatter without a value also takes the local path.
  if (value && value->HasFlag(SharedWithRuntime)) return RemoteWrite(formatter, text);
  return formatter.SetText(text);
}

bool AssignAndSyncWriteKVB::RemoteWrite(ValueFormatter& formatter, const std::string& text) {
  std::string plain;
  if (!m_client || !formatter.ParseToText(text, plain)) return false;
  auto promise = boost::make_shared<KPN::Utility::Promise<bool>>();
  {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    // Stored before the request goes out, so that even an immediate answer finds its promise.
    m_pending = promise;
  }
  bool answer = false;
  if (m_client->AssignAndSyncWrite(formatter.GetValue()->GetData(), plain)) {
    const auto& state = promise->GetState();
    bool timedOut;
    {
      KPN::Utility::ScopedLock lock(state->GetSection());
      // The answer may already be in: the condition keeps the signal.
      timedOut = state->GetCondition().TimedWait(lock, m_client->GetResponseTimeout());
    }
    // After a time-out or a failed send the answer stays false.
    if (!timedOut) answer = state->GetValue();
  }
  std::lock_guard<std::mutex> lock(m_pendingLock);
  // Another request may have stored its own promise meanwhile; that one must stay.
  if (m_pending == promise) m_pending.reset();
  return answer;
}

bool AssignAndSyncWriteKVB::HandleRemote(bool answer) {
  boost::shared_ptr<KPN::Utility::Promise<bool>> promise;
  {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    // Taking the promise out under the lock means a repeated answer finds null and is dropped.
    promise.swap(m_pending);
  }
  if (promise) promise->SetValue(answer);
  return true;
}

boost::shared_ptr<AssignAndSyncWriteKVB> CreateAssignAndSyncWriteKVB(const boost::shared_ptr<Rpc::ClientAbs>& client) {
  auto service = boost::make_shared<AssignAndSyncWriteKVB>(client);
  CommunicationAccess::Instance().SetAssignAndSyncWrite(service);
  return service;
}

}  // namespace Tag
