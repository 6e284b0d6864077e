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
    std::unique_lock<std::mutex> guard(lock_);
    handlers_.erase(serviceId);
    // A handler still running on another thread may use what its owner is
    // about to destroy; the one running on this thread is the caller.
    const std::thread::id self = std::this_thread::get_id();
    finished_.wait(guard, [&] {
        const std::pair<Running::iterator, Running::iterator> range = running_.equal_range(serviceId);
        for (Running::iterator it = range.first; it != range.second; ++it) {
            if (it->second != self)
                return false;
        }
        return true;
    });
}

boost::shared_ptr<ServiceHandlerAbs> ServiceHandlerDispatcher::FindLocked(uint8_t serviceId)
{
    std::map<uint8_t, boost::shared_ptr<ServiceHandlerAbs> >::const_iterator it = handlers_.find(serviceId);
    if (it == handlers_.end() || !it->second)
        throw RequestedServiceNotAvailable("Received request for non-existing service " +
                                           std::to_string(static_cast<unsigned>(serviceId)));
    return it->second;
}

boost::shared_ptr<ServiceHandlerAbs> ServiceHandlerDispatcher::Find(uint8_t serviceId)
{
    std::lock_guard<std::mutex> guard(lock_);
    return FindLocked(serviceId);
}

void ServiceHandlerDispatcher::Dispatch(int connection, uint8_t serviceId, uint32_t token,
                                        boost::asio::const_buffer payload)
{
    // The copy keeps the handler alive even if it is unregistered meanwhile;
    // Unregister waits for the entry to go.
    boost::shared_ptr<ServiceHandlerAbs> handler;
    Running::iterator entry;
    {
        std::lock_guard<std::mutex> guard(lock_);
        handler = FindLocked(serviceId);
        entry = running_.emplace(serviceId, std::this_thread::get_id());
    }
    struct Finish {
        ServiceHandlerDispatcher& dispatcher;
        Running::iterator entry;
        ~Finish()
        {
            std::lock_guard<std::mutex> guard(dispatcher.lock_);
            dispatcher.running_.erase(entry);
            dispatcher.finished_.notify_all();
        }
    } finish{*this, entry};
    handler->Handle(connection, Token(token), payload);
}

} // namespace detail
} // namespace Q2Q
