/*
 * Buffers subscription changes in two sets of lists, one list per communication index, and passes
 * them on in Commit. The base class counts the users and calls in here just for a value's first
 * and last one. One mutex guards both sets, so collecting, resizing and committing exclude one
 * another.
 */
#include "tags/store/TagSubscriberKDX.h"

#include "tags/store/CheckedIndex.h"

#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"

#include "platform/comm/kq/Manager.h"

TagSubscriberKDX::TagSubscriberKDX(const TagSubscriberKDX& other) : TagSubscriberAbs(other) {
  // The source is locked, not this object, which no other thread can know yet.
  std::lock_guard<std::mutex> lock(other.m_lock);
  m_addLists = other.m_addLists;
  m_removeLists = other.m_removeLists;
}

void TagSubscriberKDX::SetCommunicationCount(std::uint8_t count) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_addLists.resize(count);
  m_removeLists.resize(count);
  // Set under the same lock as the sizes, since Commit uses this count to index both sets.
  TagSubscriberAbs::SetCommunicationCount(count);
}

void TagSubscriberKDX::DoSubscribe(Value* value) { Collect(m_addLists, value); }

void TagSubscriberKDX::DoUnsubscribe(Value* value) { Collect(m_removeLists, value); }

void TagSubscriberKDX::Collect(std::vector<kq::Core::DataList>& lists, Value* value) {
  std::lock_guard<std::mutex> lock(m_lock);
  const std::uint8_t index = value->GetCommunicationIndex();
  if (index == Value::NoCommunication) return;
  Tag::CheckedAt(lists, index).push_back(value->GetData());
}

void TagSubscriberKDX::Commit() {
  std::lock_guard<std::mutex> lock(m_lock);
  const std::uint8_t count = GetCommunicationCount();
  for (std::uint8_t i = 0; i < count; ++i) {
    kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(i);
    if (!proxy) continue;
    if (!proxy.Subscribe(Tag::CheckedAt(m_addLists, i), Tag::CheckedAt(m_removeLists, i), [](bool) {}))
      SystemMessage::Error("Internal Error when trying to update subscriptions", SystemMessage::ActionContinue);
  }
  // Emptied for every communication, including those skipped or refused above, so no change is
  // handed over twice.
  for (auto& list : m_addLists) list.clear();
  for (auto& list : m_removeLists) list.clear();
}

kq::Core::DataList TagSubscriberKDX::GetPendingAdds(std::uint8_t communication) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return Tag::CheckedAt(m_addLists, communication);
}

kq::Core::DataList TagSubscriberKDX::GetPendingRemoves(std::uint8_t communication) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return Tag::CheckedAt(m_removeLists, communication);
}
