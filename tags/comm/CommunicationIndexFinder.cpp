#include "tags/comm/CommunicationIndexFinder.h"

#include "platform/comm/kq/Manager.h"

#include <stdexcept>

unsigned CommunicationIndexFinder(const kq::CommunicationProxy& proxy) {
  // An empty proxy refers to no communication, not to the first missing one.
  if (!proxy) throw std::logic_error("CommunicationIndexFinder: Cannot find communication");
  for (int i = 0; i < 8; ++i)
    if (kq::Manager::Instance().GetCommunication(i) == proxy) return static_cast<unsigned>(i);
  throw std::logic_error("CommunicationIndexFinder: Cannot find communication");
}
