#include "rpc/ResponseWaiter.h"

#include "rpc/RelaxProcessor.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Q2Q {
namespace detail {

void ResponseWaiter::OnResponse(boost::asio::const_buffer payload)
{
    std::lock_guard<std::mutex> guard(lock_);
    MarshallReader reader(payload);
    Read(reader);
    ++signals_;
    arrived_.store(true, std::memory_order_release);
    signal_.notify_one();
}

std::chrono::microseconds ResponseWaiter::WatchTime()
{
    static const std::chrono::microseconds watch(std::thread::hardware_concurrency() > 1 ? 100 : 0);
    return watch;
}

void ReadResult(MarshallReader& reader, uint8_t& result) { reader.Read8(result); }

void ReadResult(MarshallReader& reader, FlagAndNumber& result)
{
    reader.Read8(result.result);
    reader.Read16(result.number);
}

void ReadResult(MarshallReader& reader, FlagNumberAndText& result)
{
    reader.Read8(result.result);
    reader.Read16(result.number);
    reader.ReadString(result.text);
}

bool ResponseWaiter::Wait(uint32_t timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    const auto watchUntil =
        start + std::min<std::chrono::steady_clock::duration>(WatchTime(), std::chrono::milliseconds(timeoutMs));
    // Now and then the watch gives way to any thread that waits for this
    // processor: on a busy machine that may be the very runner thread that
    // is to deliver the reply.
    for (unsigned round = 1; watchUntil > start && !arrived_.load(std::memory_order_acquire); ++round) {
        if (round % 64 == 0) {
            if (std::chrono::steady_clock::now() >= watchUntil)
                break;
            std::this_thread::yield();
        } else {
            RelaxProcessor();
        }
    }
    std::unique_lock<std::mutex> guard(lock_);
    if (!signal_.wait_until(guard, start + std::chrono::milliseconds(timeoutMs), [this] { return signals_ > 0; }))
        return false;
    if (--signals_ == 0)
        arrived_.store(false, std::memory_order_relaxed);
    return true;
}

bool ResponseWaiter::TakeArrival()
{
    if (!arrived_.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (signals_ == 0)
        return false;
    if (--signals_ == 0)
        arrived_.store(false, std::memory_order_relaxed);
    return true;
}

bool ResponseWaiter::SleepUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> guard(lock_);
    signal_.wait_until(guard, deadline, [this] { return signals_ > 0 || nudged_; });
    nudged_ = false;
    return signals_ > 0;
}

void ResponseWaiter::Nudge()
{
    std::lock_guard<std::mutex> guard(lock_);
    nudged_ = true;
    signal_.notify_one();
}

} // namespace detail
} // namespace Q2Q
