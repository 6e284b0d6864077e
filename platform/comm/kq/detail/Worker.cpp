#include "platform/comm/kq/detail/Worker.h"

namespace kq {
namespace detail {

void Worker::Start(std::function<void()> tick, unsigned periodMs)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Thread.joinable() || m_Stopping)
        return;
    m_Tick = tick;
    m_PeriodMs = periodMs ? periodMs : 100;
    m_Thread = std::thread([this] { Run(); });
}

bool Worker::Post(std::function<void()> run, std::function<void()> cancel)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopping || !m_Thread.joinable())
        return false;
    m_Jobs.push_back(Job{std::move(run), std::move(cancel)});
    m_Signal.notify_all();
    return true;
}

void Worker::Wake()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Woken = true;
    m_Signal.notify_all();
}

bool Worker::IsStopping() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Stopping;
}

void Worker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Signal.notify_all();
    }
    if (m_Thread.joinable() && !IsWorkerThread())
        m_Thread.join();
}

bool Worker::Sleep(unsigned milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return !m_Signal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Stopping; });
}

void Worker::Run()
{
    auto nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_PeriodMs);
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Signal.wait_until(lock, nextTick, [this] { return m_Stopping || m_Woken || !m_Jobs.empty(); });
        if (m_Stopping)
            break;
        if (!m_Jobs.empty()) {
            Job job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            lock.unlock();
            job.run();
            lock.lock();
            continue;
        }
        if (m_Woken || std::chrono::steady_clock::now() >= nextTick) {
            m_Woken = false;
            nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_PeriodMs);
            lock.unlock();
            if (m_Tick)
                m_Tick();
            lock.lock();
        }
    }
    std::deque<Job> left;
    left.swap(m_Jobs);
    lock.unlock();
    for (Job& job : left) {
        if (job.cancel)
            job.cancel();
    }
}

} // namespace detail
} // namespace kq
