#include "rpc/ServiceHandlerCompletion.h"

#include "rpc/Exception.h"

#include <string>

namespace Q2Q {
namespace detail {

void ServiceHandlerCompletion::Add(ResponseWaiter& waiter)
{
    std::lock_guard<std::mutex> guard(lock_);
    ++lastToken_;
    if (lastToken_ == 0xFFFFFFFFu)
        lastToken_ = 0;
    waiter.SetToken(lastToken_);
    waiters_.insert(std::make_pair(lastToken_, &waiter));
}

void ServiceHandlerCompletion::Remove(ResponseWaiter& waiter)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::map<uint32_t, ResponseWaiter*>::iterator it = waiters_.find(waiter.GetToken());
    if (it != waiters_.end() && it->second == &waiter)
        waiters_.erase(it);
}

bool ServiceHandlerCompletion::Handle(int, Token token, boost::asio::const_buffer payload)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::map<uint32_t, ResponseWaiter*>::iterator it = waiters_.find(token.Value());
    if (it == waiters_.end() || !it->second)
        throw NoCompletionHandlerAvailable("Cannot find completion handler for given token " +
                                           std::to_string(token.Value()));
    ResponseWaiter* waiter = it->second;
    waiters_.erase(it);
    waiter->OnResponse(payload);
    return true;
}

} // namespace detail
} // namespace Q2Q
