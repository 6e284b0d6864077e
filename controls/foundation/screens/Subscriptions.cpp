/*
 * Keeps a container's (tag, observer) pairs in two multimaps, split by whether the communication
 * serves the tag, with a count per tag beside them. Subscribe and Unsubscribe change pairs and
 * counts together. Activate and Deactivate subscribe or withdraw the ordinary pairs with
 * TagSubscriber and switch m_active. Activate posts the end of the deferral to the work queue,
 * while Deactivate opens a new section for every pair. A read-once container stores no pairs,
 * because Subscribe reads the tag and returns.
 */
#include "controls/foundation/screens/Subscriptions.h"

#include <boost/make_shared.hpp>

#include "platform/comm/DataModel/DataAbs.h"
#include "platform/guikit/CGUIObject.h"
#include "project/values/Value.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/store/TagSubscriber.h"
#include "tags/store/UpdateObserver.h"
#include "utility/WorkQueue.h"

namespace KPN {
namespace Controls {

ActivateRestrictedDataModelAccess::ActivateRestrictedDataModelAccess(const std::vector<Value*>& tags) : m_tags(tags) {
  for (Value* tag : m_tags)
    if (DataModel::DataAbs* data = tag->GetData()) data->SetRestrictedAccess(true);
  m_constructed = true;
}

ActivateRestrictedDataModelAccess::~ActivateRestrictedDataModelAccess() {
  if (!m_constructed) return;
  for (Value* tag : m_tags)
    if (DataModel::DataAbs* data = tag->GetData()) data->SetRestrictedAccess(false);
}

// m_self holds the address of this object, and work items take weak copies of it. They expire with
// the object, so an item that runs later finds nothing to call.
Subscriptions::Subscriptions(const CGUIObject* owner, bool readOnce, const CGUIObject* parent)
    : m_owner(owner), m_parent(parent), m_readOnce(readOnce), m_self(boost::make_shared<Subscriptions*>(this)) {}

Subscriptions::~Subscriptions() {
  // The observers of an active container must still exist here, since Deactivate calls
  // BeginDeferral on them.
  if (m_active) Deactivate();
}

bool Subscriptions::IsInternal(const Value* tag) { return tag->IsInternal() || tag->IsSystemValue(); }

void Subscriptions::Connect(Value* tag, UpdateObserver* observer) {
  if (DataModel::DataAbs* data = tag->GetData()) data->AddObserver(observer);
}

void Subscriptions::Disconnect(Value* tag, UpdateObserver* observer) {
  if (DataModel::DataAbs* data = tag->GetData()) data->RemoveObserver(observer);
}

bool Subscriptions::IsOwnerHidden() const { return m_owner && m_owner->IsInvisible(); }

bool Subscriptions::IsParentScreenHidden() const { return m_parent && !m_parent->IsVisibleOnScreen(); }

void Subscriptions::Subscribe(Value* tag, UpdateObserver* observer) {
  if (!tag) return;
  if (m_readOnce) {
    Tag::CommunicationAccess::Instance().ReadTagSync(tag);
    return;
  }
  Connect(tag, observer);
  // A pair added while hidden opens one section; EndDeferralAll closes at most one per pair.
  if (IsOwnerHidden() || IsParentScreenHidden()) observer->BeginDeferral();
  ++m_counts[tag];
  if (IsInternal(tag)) {
    m_internal.emplace(tag, observer);
  } else {
    m_ordinary.emplace(tag, observer);
    // A shown container keeps the service's count equal to its pairs.
    if (m_active) TagSubscriber::Instance().Subscribe(tag);
  }
}

void Subscriptions::Unsubscribe(Value* tag, UpdateObserver* observer) {
  if (!tag || m_readOnce) return;
  const bool internal = IsInternal(tag);
  Pairs& pairs = internal ? m_internal : m_ordinary;
  // A tag may have several observers, and an equal pair may be stored twice. One call removes one
  // match, so two equal Subscribe calls need two Unsubscribe calls.
  const auto range = pairs.equal_range(tag);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second != observer) continue;
    // Only a pair that exists is counted down, so that the counts stay
    // equal to the pairs.
    Disconnect(tag, observer);
    // The erase invalidates the iterator, so the return below must leave the loop before it
    // advances.
    pairs.erase(it);
    const auto count = m_counts.find(tag);
    // With two pairs on a tag the first removal leaves 1; the second reaches 0 and drops the
    // entry, so GetCount falls back to its default of 0.
    if (count != m_counts.end() && --count->second == 0) m_counts.erase(count);
    if (m_active && !internal) TagSubscriber::Instance().Unsubscribe(tag);
    return;
  }
}

uint32_t Subscriptions::GetCount(const Value* tag) const {
  const auto it = m_counts.find(tag);
  return it == m_counts.end() ? 0 : it->second;
}

// Activate does not test this itself; the caller has to ask first.
bool Subscriptions::MayActivate() const { return !m_readOnce && !IsParentScreenHidden(); }

void Subscriptions::Activate() {
  for (const auto& pair : m_ordinary) TagSubscriber::Instance().Subscribe(pair.first);
  m_active = true;
  // The collected changes are delivered after the GUI step that showed the
  // container has finished.
  boost::weak_ptr<Subscriptions*> self = m_self;
  Utility::WorkQueue::Instance().Post([self]() {
    if (boost::shared_ptr<Subscriptions*> alive = self.lock()) (*alive)->EndDeferralAll();
  });
}

void Subscriptions::EndDeferralAll() {
  // A notification may unsubscribe pairs: end the sections on a copy.
  std::vector<UpdateObserver*> observers;
  observers.reserve(GetPairCount());
  for (const auto& pair : m_ordinary) observers.push_back(pair.second);
  for (const auto& pair : m_internal) observers.push_back(pair.second);
  // An observer with several pairs is listed several times. The count test keeps EndDeferral from
  // running with no section open.
  for (UpdateObserver* observer : observers)
    if (observer->GetDeferralCount() != 0) observer->EndDeferral();
}

void Subscriptions::Deactivate() {
  for (const auto& pair : m_ordinary) {
    pair.second->BeginDeferral();
    TagSubscriber::Instance().Unsubscribe(pair.first);
  }
  // Internal tags were not subscribed with the service, so only their notifications are held back.
  for (const auto& pair : m_internal) pair.second->BeginDeferral();
  m_active = false;
}

std::vector<Value*> Subscriptions::CollectTags() const {
  std::vector<Value*> tags;
  tags.reserve(m_ordinary.size());
  for (const auto& pair : m_ordinary) tags.push_back(pair.first);
  return tags;
}

void Subscriptions::ReadAll() {
  const std::vector<Value*> tags = CollectTags();
  Tag::CommunicationAccess& access = Tag::CommunicationAccess::Instance();
  bool ok = true;
  for (unsigned i = 0; ok && i < access.GetNumCommunications(); ++i) {
    kq::Core::DataList list;
    for (Value* tag : tags)
      if (tag->GetCommunicationIndex() == i) list.push_back(tag->GetData());
    ok = access.ReadSync(i, list);
  }
}

void Subscriptions::ReconnectAll() {
  if (m_readOnce || !m_parent || IsParentScreenHidden()) return;
  for (const auto& pair : m_ordinary) {
    Connect(pair.first, pair.second);
    TagSubscriber::Instance().Subscribe(pair.first);
  }
}

// Mirrors ReconnectAll under the same guard. Pairs and counts stay, which is what lets
// ReconnectAll restore the connections.
void Subscriptions::ReleaseAll() {
  if (m_readOnce || !m_parent || IsParentScreenHidden()) return;
  for (const auto& pair : m_ordinary) {
    Disconnect(pair.first, pair.second);
    TagSubscriber::Instance().Unsubscribe(pair.first);
  }
}

void Subscriptions::DisconnectAll() {
  for (const auto& pair : m_ordinary) Disconnect(pair.first, pair.second);
  for (const auto& pair : m_internal) Disconnect(pair.first, pair.second);
}

}  // namespace Controls
}  // namespace KPN
