#include "rpc/ServiceHandlerDispatcher.h"

#include "rpc/Exception.h"

#include <string>

namespace Q2Q {
namespace detail {

void ServiceHandlerDispatcher::Register(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler)
{
    std::lock_guard<std::mutex> guard(lock_);
    handlers_[serviceId] = handler;
    generation_.fetch_add(1, std::memory_order_release);
}

void ServiceHandlerDispatcher::Unregister(uint8_t serviceId)
{
    std::unique_lock<std::mutex> guard(lock_);
    handlers_[serviceId].reset();
    generation_.fetch_add(1, std::memory_order_release);
    // A handler still running on another thread may use what its owner is
    // about to destroy; the one running on this thread is the caller.
    const std::thread::id self = std::this_thread::get_id();
    ++waiting_;
    finished_.wait(guard, [&] {
        for (const Running::value_type& entry : running_) {
            if (entry.first == serviceId && entry.second != self)
                return false;
        }
        return true;
    });
    --waiting_;
}

boost::shared_ptr<ServiceHandlerAbs> ServiceHandlerDispatcher::FindLocked(uint8_t serviceId)
{
    const boost::shared_ptr<ServiceHandlerAbs>& handler = handlers_[serviceId];
    if (!handler)
        throw RequestedServiceNotAvailable("Received request for non-existing service " +
                                           std::to_string(static_cast<unsigned>(serviceId)));
    return handler;
}

boost::shared_ptr<ServiceHandlerAbs> ServiceHandlerDispatcher::Find(uint8_t serviceId)
{
    std::lock_guard<std::mutex> guard(lock_);
    return FindLocked(serviceId);
}

void ServiceHandlerDispatcher::Finished(uint8_t serviceId, std::thread::id thread)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The newest matching entry is this call's own: a handler that dispatches
    // again on its thread finishes first.
    for (Running::size_type i = running_.size(); i-- > 0;) {
        if (running_[i].first == serviceId && running_[i].second == thread) {
            running_.erase(running_.begin() + static_cast<Running::difference_type>(i));
            break;
        }
    }
    if (waiting_ > 0)
        finished_.notify_all();
}

void ServiceHandlerDispatcher::Dispatch(int connection, uint8_t serviceId, uint32_t token,
                                        boost::asio::const_buffer payload)
{
    // The copy keeps the handler alive even if it is unregistered meanwhile;
    // Unregister waits for the entry to go.
    boost::shared_ptr<ServiceHandlerAbs> handler;
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> guard(lock_);
        handler = FindLocked(serviceId);
        running_.push_back(std::make_pair(serviceId, self));
    }
    struct Finish {
        ServiceHandlerDispatcher& dispatcher;
        uint8_t serviceId;
        std::thread::id thread;
        ~Finish() { dispatcher.Finished(serviceId, thread); }
    } finish{*this, serviceId, self};
    handler->Handle(connection, Token(token), payload);
}

void ServiceHandlerDispatcher::Batch::Dispatch(int connection, uint8_t serviceId, uint32_t token,
                                               boost::asio::const_buffer payload)
{
    if (!handler_ || serviceId != serviceId_ ||
        dispatcher_.generation_.load(std::memory_order_acquire) != generation_) {
        Release();
        thread_ = std::this_thread::get_id();
        std::lock_guard<std::mutex> guard(dispatcher_.lock_);
        boost::shared_ptr<ServiceHandlerAbs> handler = dispatcher_.FindLocked(serviceId);
        dispatcher_.running_.push_back(std::make_pair(serviceId, thread_));
        handler_.swap(handler);
        serviceId_ = serviceId;
        generation_ = dispatcher_.generation_.load(std::memory_order_relaxed);
    }
    handler_->Handle(connection, Token(token), payload);
}

void ServiceHandlerDispatcher::Batch::Release()
{
    if (!handler_)
        return;
    dispatcher_.Finished(serviceId_, thread_);
    // The handler may be the last reference to its owner's objects: it goes
    // once it no longer counts as running.
    handler_.reset();
}

} // namespace detail
} // namespace Q2Q
