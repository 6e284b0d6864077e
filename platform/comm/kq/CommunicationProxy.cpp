#include "platform/comm/kq/CommunicationProxy.h"

#include "platform/comm/kq/detail/CommunicationAbs.h"

namespace kq {

CommunicationProxy::CommunicationProxy(const boost::shared_ptr<detail::CommunicationAbs>& communication)
    : m_Communication(communication) {}

bool CommunicationProxy::IsEmpty() const { return !m_Communication; }

bool CommunicationProxy::PriorityReadSync(const Core::DataList& data) const {
  return m_Communication && m_Communication->ReadSync(data);
}

bool CommunicationProxy::PriorityWriteSync(const Core::DataList& data) const {
  return m_Communication && m_Communication->WriteSync(data);
}

bool CommunicationProxy::PriorityReadAsync(const Core::DataList& data, const boost::function<void(bool)>& done) const {
  return m_Communication && m_Communication->ReadAsync(data, done);
}

bool CommunicationProxy::PriorityWriteAsync(const Core::DataList& data, const boost::function<void(bool)>& done) const {
  return m_Communication && m_Communication->WriteAsync(data, done);
}

bool CommunicationProxy::Execute(const Core::Command::Abs& command) const {
  return m_Communication && m_Communication->Execute(command);
}

bool CommunicationProxy::Subscribe(const Core::DataList& add, const Core::DataList& remove,
                                   const boost::function<void(bool)>& done) const {
  return m_Communication && m_Communication->Subscribe(add, remove, done);
}

bool CommunicationProxy::RegisterTag(const Core::Tag::Description& tag) const {
  return m_Communication && m_Communication->RegisterTag(tag);
}

bool CommunicationProxy::RegisterTag(const Core::Tag::Special::Base& tag) const {
  return m_Communication && m_Communication->RegisterTag(tag);
}

void CommunicationProxy::RegisterTags(const std::vector<const Core::Tag::Description*>& tags,
                                      std::vector<std::uint8_t>& accepted) const {
  if (m_Communication)
    m_Communication->RegisterTags(tags, accepted);
  else
    accepted.assign(tags.size(), 0);
}

void CommunicationProxy::RegisterNamedTags(const std::vector<Core::Tag::NamedTag>& tags,
                                           std::vector<std::uint8_t>& accepted) const {
  if (m_Communication)
    m_Communication->RegisterNamedTags(tags, accepted);
  else
    accepted.assign(tags.size(), 0);
}

void CommunicationProxy::ReserveTags(std::size_t count) const {
  if (m_Communication) m_Communication->ReserveTags(count);
}

void CommunicationProxy::RegistrationFinished() const {
  if (m_Communication) m_Communication->RegistrationFinished();
}

bool CommunicationProxy::isCommunicationEnabled() const { return m_Communication && m_Communication->IsEnabled(); }

CommunicationProxy CommunicationProxyWeak::Lock() const {
  boost::shared_ptr<detail::CommunicationAbs> communication = m_Communication.lock();
  if (!communication || communication->IsStopped()) return CommunicationProxy();
  return CommunicationProxy(communication);
}

}  // namespace kq
