#include "tags/cs/DateTimeWriteLoop.h"

#include "tags/cs/Control.h"
#include "tags/cs/DateTimeSyncer.h"
#include "utility/Log.h"

namespace Tag {
namespace CS {
namespace detail {

DateTimeWriteLoop::DateTimeWriteLoop() = default;

DateTimeWriteLoop::~DateTimeWriteLoop()
{
    Stop();
}

bool DateTimeWriteLoop::Start(const Control& control, DateTimeSyncer& syncer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_.load() || stop_.load()) {
        return false;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    running_.store(true);
    thread_ = std::thread(&DateTimeWriteLoop::Run, this, &control, &syncer,
                          std::uint32_t(control.GetPeriod()) * 1000u);
    return true;
}

void DateTimeWriteLoop::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
        wake_.notify_all();
    }
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

bool DateTimeWriteLoop::Wait(std::uint32_t milliseconds)
{
    if (waiter_) {
        return waiter_(milliseconds) && !stop_.load();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stop_.load(); });
}

void DateTimeWriteLoop::Run(const Control* control, DateTimeSyncer* syncer, std::uint32_t periodMs)
{
    try {
        while (!stop_.load() && control->IsDateTimeWriteRequested()) {
            syncer->SyncWrite();
            if (!Wait(periodMs)) {
                break;
            }
        }
    } catch (const std::exception& e) {
        KPN_LOG(kq::Logger::Log::Warning, "tag") << "ControlStatus: date/time write loop ended: " << e.what() << "\n";
    }
    running_.store(false);
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
