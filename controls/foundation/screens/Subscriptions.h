// The tag subscriptions of all controls of one screen container: every
// (tag, observer) pair, the number of pairs per tag, and the switch that
// subscribes all tags with the communication while the container is shown
// and defers the observers' notifications while it is hidden. A print page
// reads each tag once instead. GUI thread only; owns no tag or observer.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <boost/shared_ptr.hpp>

class CGUIObject;
class UpdateObserver;
class Value;

namespace KPN {
namespace Controls {

// Switches the restricted data-model access of a set of tags on for as
// long as it lives.
class ActivateRestrictedDataModelAccess {
 public:
  explicit ActivateRestrictedDataModelAccess(const std::vector<Value*>& tags);
  ~ActivateRestrictedDataModelAccess();
  ActivateRestrictedDataModelAccess(const ActivateRestrictedDataModelAccess&) = delete;
  ActivateRestrictedDataModelAccess& operator=(const ActivateRestrictedDataModelAccess&) = delete;

 private:
  std::vector<Value*> m_tags;
  bool m_constructed = false;
};

class Subscriptions {
 public:
  // owner: the container's kit object (hidden when invisible); readOnce: the
  // container is a print page; parent: the kit object of the container that
  // holds a nested container, null otherwise.
  Subscriptions(const CGUIObject* owner, bool readOnce, const CGUIObject* parent);
  ~Subscriptions();
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;

  // Connects the observer to the tag and counts the pair. While active, the
  // tag is subscribed with the communication at once, so that the service
  // always counts as many users as there are pairs.
  void Subscribe(Value* tag, UpdateObserver* observer);
  void Unsubscribe(Value* tag, UpdateObserver* observer);

  bool MayActivate() const;
  void Activate();
  // The posted end of the deferral sections opened while hidden.
  void EndDeferralAll();
  void Deactivate();
  // Reads every tag once, grouped by communication; stops reading after the
  // first failed communication.
  void ReadAll();
  // Nested containers only, while the screen that holds the parent is shown.
  void ReconnectAll();
  void ReleaseAll();
  // Disconnects every observer from its tag; the pairs stay.
  void DisconnectAll();
  // The tags of the ordinary pairs, one entry per pair.
  std::vector<Value*> CollectTags() const;

  bool IsActive() const { return m_active; }
  bool IsReadOnce() const { return m_readOnce; }
  // Number of pairs of the tag.
  uint32_t GetCount(const Value* tag) const;
  std::size_t GetPairCount() const { return m_ordinary.size() + m_internal.size(); }

 private:
  using Pairs = std::unordered_multimap<Value*, UpdateObserver*>;
  // A tag that the communication never serves (internal or system value).
  static bool IsInternal(const Value* tag);
  static void Connect(Value* tag, UpdateObserver* observer);
  static void Disconnect(Value* tag, UpdateObserver* observer);
  bool IsParentScreenHidden() const;
  bool IsOwnerHidden() const;

  const CGUIObject* m_owner;
  Pairs m_ordinary;
  Pairs m_internal;
  const CGUIObject* m_parent;
  bool m_active = false;
  bool m_readOnce;
  std::unordered_map<const Value*, uint32_t> m_counts;
  // Posted work items find the subscriptions gone through it.
  boost::shared_ptr<Subscriptions*> m_self;
};

}  // namespace Controls
}  // namespace KPN
