#pragma once
// Assign-and-sync-write of a web-visualisation process: a tag it takes from
// the runtime process is sent there as plain text and the caller waits for
// the answer (at most the RPC response time-out); a tag of its own is only
// assigned locally.

#include "tags/comm/AssignAndSyncWriteAbs.h"

#include "utility/Promise.h"

#include <boost/shared_ptr.hpp>

#include <mutex>

namespace Tag {

namespace Rpc {
class ClientAbs;
}

class AssignAndSyncWriteKVB : public AssignAndSyncWriteAbs {
 public:
  explicit AssignAndSyncWriteKVB(const boost::shared_ptr<Rpc::ClientAbs>& client);

  bool AssignAndSyncWrite(ValueFormatter& formatter, const std::string& text) override;
  // Not available in a web process: false.
  bool UpdateTags(AssignCommandAbs&) override { return false; }
  // The runtime process's answer to the request in progress; dropped when
  // none is in progress (never made, already answered or timed out).
  bool HandleRemote(bool answer);

 private:
  bool RemoteWrite(ValueFormatter& formatter, const std::string& text);

  boost::shared_ptr<Rpc::ClientAbs> m_client;
  std::mutex m_pendingLock;
  boost::shared_ptr<KPN::Utility::Promise<bool>> m_pending;
};

boost::shared_ptr<AssignAndSyncWriteKVB> CreateAssignAndSyncWriteKVB(const boost::shared_ptr<Rpc::ClientAbs>& client);

}  // namespace Tag
