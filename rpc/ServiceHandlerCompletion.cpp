#include "rpc/ServiceHandlerCompletion.h"

#include "rpc/Exception.h"

#include <string>

namespace Q2Q {
namespace detail {

ServiceHandlerCompletion::Waiters::iterator ServiceHandlerCompletion::FindLocked(uint32_t token)
{
    Waiters::iterator it = waiters_.begin();
    while (it != waiters_.end() && it->first != token)
        ++it;
    return it;
}

void ServiceHandlerCompletion::Add(ResponseWaiter& waiter)
{
    std::lock_guard<std::mutex> guard(lock_);
    ++lastToken_;
    if (lastToken_ == 0xFFFFFFFFu)
        lastToken_ = 0;
    waiter.SetToken(lastToken_);
    // A token still filed (after the count has gone round) keeps its waiter.
    if (FindLocked(lastToken_) == waiters_.end())
        waiters_.emplace_back(lastToken_, &waiter);
}

void ServiceHandlerCompletion::Remove(ResponseWaiter& waiter)
{
    std::lock_guard<std::mutex> guard(lock_);
    const Waiters::iterator it = FindLocked(waiter.GetToken());
    if (it != waiters_.end() && it->second == &waiter) {
        *it = waiters_.back();
        waiters_.pop_back();
    }
}

bool ServiceHandlerCompletion::Handle(int, Token token, boost::asio::const_buffer payload)
{
    std::lock_guard<std::mutex> guard(lock_);
    const Waiters::iterator it = FindLocked(token.Value());
    if (it == waiters_.end() || !it->second)
        throw NoCompletionHandlerAvailable("Cannot find completion handler for given token " +
                                           std::to_string(token.Value()));
    ResponseWaiter* waiter = it->second;
    *it = waiters_.back();
    waiters_.pop_back();
    waiter->OnResponse(payload);
    return true;
}

} // namespace detail
} // namespace Q2Q
