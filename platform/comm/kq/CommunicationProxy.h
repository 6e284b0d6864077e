// Value handles of one communication. An empty proxy stands for no
// communication; every operation on it answers false.
#pragma once

#include "platform/comm/kq/Core/Command/Abs.h"
#include "platform/comm/kq/Core/DataList.h"
#include "platform/comm/kq/Core/Tag/Base.h"
#include "platform/comm/kq/Core/Tag/NamedTag.h"
#include "platform/comm/kq/Core/Tag/Special/Base.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kq {

namespace detail {
class CommunicationAbs;
}

class CommunicationProxy {
 public:
  CommunicationProxy() = default;
  explicit CommunicationProxy(const boost::shared_ptr<detail::CommunicationAbs>& communication);

  bool IsEmpty() const;
  explicit operator bool() const { return !IsEmpty(); }
  bool operator==(const CommunicationProxy& other) const { return m_Communication == other.m_Communication; }

  // Block until the transfer is done (bounded); values arrive in the data
  // objects before the call returns, errors at the observers too.
  bool PriorityReadSync(const Core::DataList& data) const;
  bool PriorityWriteSync(const Core::DataList& data) const;
  // True when accepted; then `done` is called exactly once, on a manager
  // thread, with the outcome.
  bool PriorityReadAsync(const Core::DataList& data, const boost::function<void(bool)>& done) const;
  bool PriorityWriteAsync(const Core::DataList& data, const boost::function<void(bool)>& done) const;
  bool Execute(const Core::Command::Abs& command) const;
  // Removes and adds subscriptions in one commit; subscribed data objects
  // are kept current on a manager thread. An object in both lists is
  // subscribed when it is added more often than removed, unsubscribed when
  // removed more often, and otherwise left as it was. False (and no
  // completion) when an added object is not a registered tag; the others
  // are subscribed all the same.
  bool Subscribe(const Core::DataList& add, const Core::DataList& remove,
                 const boost::function<void(bool)>& done) const;
  bool RegisterTag(const Core::Tag::Description& tag) const;
  bool RegisterTag(const Core::Tag::Special::Base& tag) const;
  // RegisterTag of each description in turn, `accepted[i]` its answer;
  // the communication may take them together (one lock, one pass).
  void RegisterTags(const std::vector<const Core::Tag::Description*>& tags, std::vector<std::uint8_t>& accepted) const;
  // The same for simple tags offered by their symbols alone: as
  // RegisterTags of each with the bag Core::Tag::SymbolAddress(symbol).
  void RegisterNamedTags(const std::vector<Core::Tag::NamedTag>& tags, std::vector<std::uint8_t>& accepted) const;
  // The number of tags about to be registered: a hint, never a limit.
  void ReserveTags(std::size_t count) const;
  void RegistrationFinished() const;
  bool isCommunicationEnabled() const;

  const boost::shared_ptr<detail::CommunicationAbs>& Get() const { return m_Communication; }

 private:
  boost::shared_ptr<detail::CommunicationAbs> m_Communication;
};

class CommunicationProxyWeak {
 public:
  CommunicationProxyWeak() = default;
  CommunicationProxyWeak(const CommunicationProxy& proxy) : m_Communication(proxy.Get()) {}
  // Empty once the communication is gone or the manager was destroyed.
  CommunicationProxy Lock() const;

 private:
  boost::weak_ptr<detail::CommunicationAbs> m_Communication;
};

}  // namespace kq
