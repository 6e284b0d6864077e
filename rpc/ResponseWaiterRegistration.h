// Takes a waiter out of the completion table on every way out of a call.
#pragma once

#include "rpc/TransportAbs.h"

#include <boost/shared_ptr.hpp>

namespace Q2Q {
namespace detail {

class ResponseWaiterRegistration {
 public:
  ResponseWaiterRegistration(const boost::shared_ptr<BAsio::detail::IOAbs>& io, ResponseWaiter& waiter)
      : m_io(io), m_waiter(waiter) {}
  ~ResponseWaiterRegistration() { m_io->RemoveResponseWaiter(m_waiter); }

 private:
  boost::shared_ptr<BAsio::detail::IOAbs> m_io;
  ResponseWaiter& m_waiter;
};

}  // namespace detail
}  // namespace Q2Q
