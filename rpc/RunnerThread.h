// The one thread that runs a transport's io_context. It is started once and
// never restarted; a failing completion handler is reported and the thread
// goes on serving the other connections.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/shared_ptr.hpp>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Q2Q {
namespace BAsio {
namespace detail {

class RunnerThread {
public:
    RunnerThread() : threadId_(0) {}
    ~RunnerThread() { Join(); }

    // Starts the thread once; returns only when it runs. keep holds the
    // runner alive while the thread runs.
    void Start(boost::asio::io_context& io, const boost::shared_ptr<void>& keep);
    void Join();
    uint32_t GetThreadId() const { return threadId_; }

private:
    std::mutex lock_;
    std::thread thread_;
    bool started_ = false;
    std::atomic<uint32_t> threadId_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
