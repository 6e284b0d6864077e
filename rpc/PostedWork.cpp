#include "rpc/PostedWork.h"

#include "rpc/Report.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Q2Q {
namespace detail {

PostedWork::PostedWork() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PostedWork::~PostedWork()
{
    if (wake_ >= 0)
        ::close(wake_);
}

void PostedWork::Post(const boost::function<void()>& f)
{
    bool first;
    {
        std::lock_guard<std::mutex> guard(lock_);
        first = posted_.empty();
        posted_.push_back(f);
    }
    if (first)
        Wake();
}

void PostedWork::Wake()
{
    const uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void PostedWork::Drain()
{
    uint64_t value;
    while (::read(wake_, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

void PostedWork::Run()
{
    std::vector<boost::function<void()> > work;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (posted_.empty())
            return;
        work.swap(posted_);
    }
    for (const boost::function<void()>& f : work)
        Guarded([&f] { f(); });
}

} // namespace detail
} // namespace Q2Q
