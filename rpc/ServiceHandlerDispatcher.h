// Maps service ids to service handlers and hands each received frame to the
// handler of its id.
#pragma once

#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <mutex>

namespace Q2Q {
namespace detail {

class ServiceHandlerDispatcher {
public:
    void Register(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler);
    void Unregister(uint8_t serviceId);
    // Throws RequestedServiceNotAvailable when the id has no handler.
    boost::shared_ptr<ServiceHandlerAbs> Find(uint8_t serviceId);
    void Dispatch(int connection, uint8_t serviceId, uint32_t token, boost::asio::const_buffer payload);

private:
    std::mutex lock_;
    std::map<uint8_t, boost::shared_ptr<ServiceHandlerAbs> > handlers_;
};

} // namespace detail
} // namespace Q2Q
