#include "rpc/ServiceHandlerDispatcher.h"

#include "rpc/Exception.h"

#include <string>

namespace Q2Q {
namespace detail {

void ServiceHandlerDispatcher::Register(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler)
{
    std::lock_guard<std::mutex> guard(lock_);
    handlers_[serviceId] = handler;
}

void ServiceHandlerDispatcher::Unregister(uint8_t serviceId)
{
    std::lock_guard<std::mutex> guard(lock_);
    handlers_.erase(serviceId);
}

boost::shared_ptr<ServiceHandlerAbs> ServiceHandlerDispatcher::Find(uint8_t serviceId)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::map<uint8_t, boost::shared_ptr<ServiceHandlerAbs> >::const_iterator it = handlers_.find(serviceId);
    if (it == handlers_.end() || !it->second)
        throw RequestedServiceNotAvailable("Received request for non-existing service " +
                                           std::to_string(static_cast<unsigned>(serviceId)));
    return it->second;
}

void ServiceHandlerDispatcher::Dispatch(int connection, uint8_t serviceId, uint32_t token,
                                        boost::asio::const_buffer payload)
{
    // The copy keeps the handler alive even if it is unregistered meanwhile.
    boost::shared_ptr<ServiceHandlerAbs> handler = Find(serviceId);
    handler->Handle(connection, Token(token), payload);
}

} // namespace detail
} // namespace Q2Q
