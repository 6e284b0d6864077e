#include "platform/comm/kq/detail/Worker.h"

namespace kq {
namespace detail {

void Worker::Start(std::function<void()> tick, unsigned periodMs) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_Thread.joinable() || m_Stopping) return;
  m_Tick = tick;
  m_PeriodMs = periodMs ? periodMs : 100;
  m_Thread = std::thread([this] { Run(); });
}

bool Worker::Post(std::function<void()> run, std::function<void()> cancel) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_Stopping || !m_Thread.joinable()) return false;
  m_Jobs.push_back(Job{std::move(run), std::move(cancel)});
  m_Signal.notify_all();
  return true;
}

void Worker::Wake() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Woken = true;
  m_Resumed = true;
  m_Signal.notify_all();
}

void Worker::Rest() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Resting = true;
  if (m_Resumed) m_Resting = false;
}

void Worker::Resume() {
  m_Resumed = true;
  if (!m_Resting) return;
  std::lock_guard<std::mutex> lock(m_Mutex);
  ResumeLocked();
}

bool Worker::IsResting() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Resting;
}

void Worker::ResumeLocked() {
  m_Resumed = true;
  if (!m_Resting) return;
  m_Resting = false;
  // The next tick comes where the cycle would have had it: a change is
  // read as soon as a ticking worker would read it, not a whole period
  // after it.
  const auto now = std::chrono::steady_clock::now();
  if (m_NextTick <= now) {
    const auto period = std::chrono::milliseconds(m_PeriodMs);
    m_NextTick += period * ((now - m_NextTick) / period + 1);
  }
  m_Signal.notify_all();
}

bool Worker::IsStopping() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Stopping;
}

bool Worker::RunHereIfIdle(const std::function<void()>& run) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopping || !m_Thread.joinable() || m_Busy || m_Inline || !m_Jobs.empty()) return false;
    m_Inline = true;
    m_InlineThread = std::this_thread::get_id();
  }
  struct Done {
    Worker& worker;
    ~Done() {
      std::lock_guard<std::mutex> lock(worker.m_Mutex);
      worker.m_Inline = false;
      worker.m_InlineThread = std::thread::id();
      // Only a worker or a stopper held back by the job is woken, and a
      // resting worker: the job may have changed what its tick reads.
      if (worker.m_HeldBack != 0) worker.m_Signal.notify_all();
      worker.ResumeLocked();
    }
  } done{*this};
  run();
  return true;
}

bool Worker::IsWorkerThread() const {
  const std::thread::id self = std::this_thread::get_id();
  if (self == m_Thread.get_id()) return true;
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Inline && self == m_InlineThread;
}

void Worker::Stop() {
  const bool fromJob = IsWorkerThread();
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Stopping = true;
    m_Signal.notify_all();
    // A job that runs in the worker's place ends first: nothing runs
    // after Stop returns.
    if (!fromJob && m_Inline) {
      ++m_HeldBack;
      m_Signal.wait(lock, [this] { return !m_Inline; });
      --m_HeldBack;
    }
  }
  if (m_Thread.joinable() && std::this_thread::get_id() != m_Thread.get_id()) m_Thread.join();
}

bool Worker::Sleep(unsigned milliseconds) {
  std::unique_lock<std::mutex> lock(m_Mutex);
  return !m_Signal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Stopping; });
}

void Worker::Run() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_NextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_PeriodMs);
  auto& nextTick = m_NextTick;
  for (;;) {
    const auto due = [this] { return m_Stopping || m_Woken || !m_Jobs.empty(); };
    // Without a tick, or while resting, there is nothing to do until a
    // job, a wake (or a resume) comes.
    if (m_Tick && !m_Resting)
      m_Signal.wait_until(lock, nextTick, due);
    else if (m_Tick)
      m_Signal.wait(lock, [&] { return due() || !m_Resting; });
    else
      m_Signal.wait(lock, due);
    if (m_Stopping) break;
    if (m_Inline) {
      // A caller runs a job in the worker's place; what is due waits.
      ++m_HeldBack;
      m_Signal.wait(lock, [this] { return m_Stopping || !m_Inline; });
      --m_HeldBack;
      continue;
    }
    if (!m_Jobs.empty()) {
      Job job = std::move(m_Jobs.front());
      m_Jobs.pop_front();
      m_Busy = true;
      lock.unlock();
      job.run();
      lock.lock();
      m_Busy = false;
      ResumeLocked();
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    if (m_Woken || now >= nextTick) {
      const auto period = std::chrono::milliseconds(m_PeriodMs);
      // A tick that came on time keeps the cycle's phase: a late wake (a
      // busy machine) does not stretch every cycle after it. A tick woken
      // early, or one so late that the next is due already, starts the
      // cycle anew.
      if (!m_Woken && now - nextTick < period)
        nextTick += period;
      else
        nextTick = now + period;
      m_Woken = false;
      m_Resting = false;
      m_Resumed = false;
      m_Busy = true;
      lock.unlock();
      if (m_Tick) m_Tick();
      lock.lock();
      m_Busy = false;
    }
  }
  std::deque<Job> left;
  left.swap(m_Jobs);
  lock.unlock();
  for (Job& job : left) {
    if (job.cancel) job.cancel();
  }
}

}  // namespace detail
}  // namespace kq
