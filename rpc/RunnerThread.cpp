#include "rpc/RunnerThread.h"

#include "rpc/Report.h"

#include <exception>
#include <future>
#include <unistd.h>

namespace Q2Q {
namespace BAsio {
namespace detail {

namespace {

// The runner stays alive through the by-value shared pointer while the thread runs.
void Run(boost::asio::io_context* io, boost::shared_ptr<void>, std::promise<void>* started,
         std::atomic<uint32_t>* threadId)
{
    *threadId = static_cast<uint32_t>(::gettid());
    started->set_value();
    for (;;) {
        try {
            io->run();
            return;
        } catch (const std::exception& e) {
            Q2Q::detail::ReportError(std::string("completion handler failed: ") + e.what());
        } catch (...) {
            Q2Q::detail::ReportError("completion handler failed: unknown error");
        }
    }
}

} // namespace

void RunnerThread::Start(boost::asio::io_context& io, const boost::shared_ptr<void>& keep)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (started_)
        return;
    started_ = true;
    std::promise<void> started;
    std::future<void> running = started.get_future();
    thread_ = std::thread(&Run, &io, keep, &started, &threadId_);
    running.wait();
}

void RunnerThread::Join()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
