#pragma once
// Subscriptions of a web-visualisation process: only the tags it takes from
// the runtime process are collected, and Commit sends them there.

#include "tags/store/TagSubscriberAbs.h"

#include "platform/comm/kq/Core/DataList.h"

#include <boost/shared_ptr.hpp>

namespace Tag {
namespace Rpc {
class ClientAbs;
}
}  // namespace Tag

class TagSubscriberKVB : public TagSubscriberAbs {
 public:
  explicit TagSubscriberKVB(const boost::shared_ptr<Tag::Rpc::ClientAbs>& client);

  // Releases first, then subscriptions, of the net changes since the last
  // commit (a tag in both lists as often is sent in neither); both lists
  // are emptied whatever the answers.
  void Commit() override;

  const kq::Core::DataList& GetPendingSubscribes() const { return m_subscribeList; }
  const kq::Core::DataList& GetPendingUnsubscribes() const { return m_unsubscribeList; }

 protected:
  void DoSubscribe(Value* value) override;
  void DoUnsubscribe(Value* value) override;

 private:
  boost::shared_ptr<Tag::Rpc::ClientAbs> m_client;
  kq::Core::DataList m_subscribeList;
  kq::Core::DataList m_unsubscribeList;
};
