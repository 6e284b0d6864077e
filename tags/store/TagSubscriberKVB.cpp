#include "tags/store/TagSubscriberKVB.h"

#include "tags/rpc/ClientAbs.h"

#include "project/values/Value.h"

#include <unordered_map>

namespace {
// Value flag of the tags a web process takes from the runtime process.
constexpr std::uint8_t SharedWithRuntime = 0x20;

// Drops one entry from each list for every data object the two share, so
// that only the net change since the last commit is left.
void CancelPairs(kq::Core::DataList& subscribes, kq::Core::DataList& unsubscribes) {
  if (subscribes.empty() || unsubscribes.empty()) return;
  std::unordered_map<DataModel::DataAbs*, unsigned> pending;
  for (DataModel::DataAbs* data : unsubscribes) ++pending[data];
  kq::Core::DataList kept;
  std::unordered_map<DataModel::DataAbs*, unsigned> cancelled;
  for (DataModel::DataAbs* data : subscribes) {
    auto it = pending.find(data);
    if (it != pending.end() && it->second != 0) {
      --it->second;
      ++cancelled[data];
    } else {
      kept.push_back(data);
    }
  }
  subscribes.swap(kept);
  kept.clear();
  for (DataModel::DataAbs* data : unsubscribes) {
    auto it = cancelled.find(data);
    if (it != cancelled.end() && it->second != 0)
      --it->second;
    else
      kept.push_back(data);
  }
  unsubscribes.swap(kept);
}
}  // namespace

TagSubscriberKVB::TagSubscriberKVB(const boost::shared_ptr<Tag::Rpc::ClientAbs>& client) : m_client(client) {}

void TagSubscriberKVB::DoSubscribe(Value* value) {
  if (value->HasFlag(SharedWithRuntime)) m_subscribeList.push_back(value->GetData());
}

void TagSubscriberKVB::DoUnsubscribe(Value* value) {
  if (value->HasFlag(SharedWithRuntime)) m_unsubscribeList.push_back(value->GetData());
}

void TagSubscriberKVB::Commit() {
  // The runtime counts every request of every process: a tag subscribed
  // and released again (or the other way round) since the last commit
  // must send neither, or the runtime would keep it subscribed for nobody
  // (release, then subscription) or let go of it for a moment.
  CancelPairs(m_subscribeList, m_unsubscribeList);
  if (m_client) {
    m_client->Unsubscribe(m_unsubscribeList);
    m_client->Subscribe(m_subscribeList);
  }
  m_unsubscribeList.clear();
  m_subscribeList.clear();
}
