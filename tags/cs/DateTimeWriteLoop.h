#pragma once
// Writes the clock to the PLC every period while the PLC holds its
// date/time write request: at once, then after each period. At most one
// loop runs per process; Stop ends it before the objects it uses go away.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Tag {
namespace CS {

class Control;

namespace detail {

class DateTimeSyncer;

class DateTimeWriteLoop {
public:
    // Waits the milliseconds; false when the loop must end. The default
    // waits on the loop's own clock and ends at Stop.
    using Waiter = std::function<bool(std::uint32_t milliseconds)>;

    DateTimeWriteLoop();
    ~DateTimeWriteLoop();

    void SetWaiter(Waiter waiter) { waiter_ = std::move(waiter); }
    // Starts the loop unless one runs (false then).
    bool Start(const Control& control, DateTimeSyncer& syncer);
    bool IsRunning() const { return running_.load(); }
    bool IsStopping() const { return stop_.load(); }
    // Ends a running loop and waits for it.
    void Stop();

private:
    void Run(const Control* control, DateTimeSyncer* syncer, std::uint32_t periodMs);
    bool Wait(std::uint32_t milliseconds);

    Waiter waiter_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
