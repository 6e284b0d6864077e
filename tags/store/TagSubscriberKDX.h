#pragma once
// Subscriptions of a process that owns PLC communications: collects the
// data objects to add and to remove per communication and hands them to the
// communication manager on Commit.

#include "tags/store/TagSubscriberAbs.h"

#include "platform/comm/kq/Core/DataList.h"

#include <mutex>
#include <vector>

class TagSubscriberKDX : public TagSubscriberAbs {
 public:
  TagSubscriberKDX() = default;
  TagSubscriberKDX(const TagSubscriberKDX& other);

  void SetCommunicationCount(std::uint8_t count) override;
  void Commit() override;

  // The changes collected for a communication since the last commit.
  kq::Core::DataList GetPendingAdds(std::uint8_t communication) const;
  kq::Core::DataList GetPendingRemoves(std::uint8_t communication) const;

 protected:
  // Internal values (no communication) are counted but never collected;
  // an index beyond the communications throws std::out_of_range.
  void DoSubscribe(Value* value) override;
  void DoUnsubscribe(Value* value) override;

 private:
  void Collect(std::vector<kq::Core::DataList>& lists, Value* value);

  std::vector<kq::Core::DataList> m_addLists;
  std::vector<kq::Core::DataList> m_removeLists;
  mutable std::mutex m_lock;
};
