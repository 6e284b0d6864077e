/*
 * Keeps an implementation installed at all times, so the forwarding calls need no null check.
 */
#include "tags/store/TagSubscriber.h"

TagSubscriber::TagSubscriber() : m_impl(new TagSubscriberNull) {}

TagSubscriber& TagSubscriber::Instance() {
  static TagSubscriber facade;
  return facade;
}

void TagSubscriber::Install(std::unique_ptr<TagSubscriberAbs> impl) {
  // Read before the assignment below deletes the old implementation.
  const std::uint8_t count = m_impl->GetCommunicationCount();
  if (!impl) impl.reset(new TagSubscriberNull);
  m_impl = std::move(impl);
  m_impl->SetCommunicationCount(count);
}
