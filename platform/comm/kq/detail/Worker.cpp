#include "platform/comm/kq/detail/Worker.h"

#include <algorithm>
#include <system_error>

namespace kq {
namespace detail {

// Makes the threads of started workers, one after the other, on a thread
// of its own. Making a thread costs its maker tens of microseconds, and
// every other thread of the process pays for it too (the kernel stops
// them all to change the process's memory map), so a project load, which
// starts several communications among much else, holds the making back
// until it is done; then one thread is made in its place, and that one
// makes the workers'. The launcher's thread ends when nothing is left to
// launch and is made again by the next start; it is detached, as nothing
// waits for its end (the launcher itself is never destroyed).
class WorkerLauncher {
 public:
  // Never destroyed: workers that end with the process still leave it.
  static WorkerLauncher& Instance() {
    static WorkerLauncher* launcher = new WorkerLauncher;
    return *launcher;
  }

  // False when no thread could be made to launch it.
  bool Add(Worker& worker) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending.push_back(&worker);
    if (m_Holds != 0 || EnsureRunning()) return true;
    m_Pending.pop_back();
    return false;
  }

  void Hold() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Holds;
  }

  // Without a thread to launch them, the workers are launched here.
  void Release() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (--m_Holds != 0 || m_Pending.empty() || EnsureRunning()) return;
    Drain(lock);
  }

  // The worker's thread is made now on the caller's thread, if it still
  // waits to be made; it may be being made meanwhile.
  void LaunchNow(Worker& worker) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    const auto found = std::find(m_Pending.begin(), m_Pending.end(), &worker);
    if (found == m_Pending.end()) return;
    m_Pending.erase(found);
    lock.unlock();
    worker.Launch();
  }

  // The worker is not launched after this returns (it may have been before).
  void Remove(Worker& worker) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Pending.erase(std::remove(m_Pending.begin(), m_Pending.end(), &worker), m_Pending.end());
    m_Done.wait(lock, [&] { return m_Launching != &worker; });
  }

 private:
  // Under m_Mutex: the launcher's thread runs, or false.
  bool EnsureRunning() {
    if (m_Running) return true;
    // Detached: nobody waits for it, and a thread that ended unjoined
    // would keep its stack until the next start (or the process's end).
    try {
      std::thread([this] { Run(); }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    m_Running = true;
    return true;
  }

  void Run() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    Drain(lock);
    m_Running = false;
  }

  // Launches what is pending, one at a time, until a hold comes.
  void Drain(std::unique_lock<std::mutex>& lock) {
    while (!m_Pending.empty() && m_Holds == 0) {
      m_Launching = m_Pending.front();
      m_Pending.erase(m_Pending.begin());
      lock.unlock();
      m_Launching->Launch();
      lock.lock();
      m_Launching = nullptr;
      m_Done.notify_all();
    }
  }

  std::mutex m_Mutex;
  std::condition_variable m_Done;
  std::vector<Worker*> m_Pending;
  Worker* m_Launching = nullptr;
  unsigned m_Holds = 0;
  bool m_Running = false;
};

WorkerStartHold::WorkerStartHold() { WorkerLauncher::Instance().Hold(); }

WorkerStartHold::~WorkerStartHold() { WorkerLauncher::Instance().Release(); }

void Worker::LaunchNow() { WorkerLauncher::Instance().LaunchNow(*this); }

void Worker::Start(std::function<void()> tick, unsigned periodMs) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Started || m_Stopping) return;
    m_Tick = tick;
    m_PeriodMs = periodMs ? periodMs : 100;
    m_FirstTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_PeriodMs);
    m_NextTick = m_FirstTick;
    m_Started = true;
  }
  if (WorkerLauncher::Instance().Add(*this)) return;
  // No launcher to spare: the thread is made here.
  Launch();
}

void Worker::Launch() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_Stopping || m_Thread.joinable()) return;
  try {
    m_Thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread: the worker takes nothing more; what waits is cancelled
    // at the stop.
    m_Started = false;
  }
}

bool Worker::Post(std::function<void()> run, std::function<void()> cancel) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_Stopping || !m_Started) return false;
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
    if (m_Stopping || !m_Started || m_Busy || m_Inline || !m_Jobs.empty()) return false;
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
  // The launcher sets the thread under the lock.
  std::lock_guard<std::mutex> lock(m_Mutex);
  return self == m_Thread.get_id() || (m_Inline && self == m_InlineThread);
}

void Worker::Stop() {
  // No thread is made for the worker from here on.
  WorkerLauncher::Instance().Remove(*this);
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
  // Jobs taken before a thread was made are cancelled here.
  std::deque<Job> left;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Thread.joinable()) return;
    left.swap(m_Jobs);
  }
  for (Job& job : left) {
    if (job.cancel) job.cancel();
  }
}

bool Worker::Sleep(unsigned milliseconds) {
  std::unique_lock<std::mutex> lock(m_Mutex);
  return !m_Signal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Stopping; });
}

void Worker::Run() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_NextTick = m_FirstTick;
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
