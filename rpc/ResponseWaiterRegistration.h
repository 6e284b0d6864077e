// Takes a waiter out of the completion table on every way out of a call.
#pragma once

#include "rpc/TransportAbs.h"

#include <boost/shared_ptr.hpp>

namespace Q2Q {
namespace detail {

class ResponseWaiterRegistration {
public:
    ResponseWaiterRegistration(const boost::shared_ptr<BAsio::detail::IOAbs>& io, ResponseWaiter& waiter)
        : io_(io), waiter_(waiter)
    {
    }
    ~ResponseWaiterRegistration() { io_->RemoveResponseWaiter(waiter_); }

private:
    boost::shared_ptr<BAsio::detail::IOAbs> io_;
    ResponseWaiter& waiter_;
};

} // namespace detail
} // namespace Q2Q
