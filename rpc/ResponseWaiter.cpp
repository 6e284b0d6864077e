#include "rpc/ResponseWaiter.h"

#include <chrono>

namespace Q2Q {
namespace detail {

void ResponseWaiter::OnResponse(boost::asio::const_buffer payload)
{
    std::lock_guard<std::mutex> guard(lock_);
    MarshallReader reader(payload);
    Read(reader);
    ++signals_;
    signal_.notify_one();
}

bool ResponseWaiter::Wait(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    if (!signal_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return signals_ > 0; }))
        return false;
    --signals_;
    return true;
}

} // namespace detail
} // namespace Q2Q
