// The manager thread of one communication: runs queued jobs in order and a
// periodic tick. Stop runs the cancel part of every job still queued, on
// the worker thread, then joins it; nothing runs after Stop returns. A job
// may also run on its caller's thread when the worker has nothing else to
// do (RunHereIfIdle): it then takes the worker's place, in the same order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kq {
namespace detail {

class Worker {
 public:
  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() { Stop(); }

  // `tick` runs on the worker about every `periodMs` and whenever Wake is
  // called; without one the worker sleeps until a job comes.
  void Start(std::function<void()> tick, unsigned periodMs);
  // False (and nothing queued) once stopping.
  bool Post(std::function<void()> run, std::function<void()> cancel = std::function<void()>());
  void Wake();
  void Stop();
  bool IsStopping() const;
  // Runs `run` on the calling thread, as the worker's next job, when the
  // worker is running nothing and nothing is queued; the worker runs
  // nothing meanwhile (jobs posted meanwhile wait for it). False, and
  // nothing run, otherwise (also when stopping or not started).
  bool RunHereIfIdle(const std::function<void()>& run);
  // The worker's thread, or a thread that runs a job in its place.
  bool IsWorkerThread() const;
  // Sleeps on the worker; returns early with false when stopping.
  bool Sleep(unsigned milliseconds);

 private:
  void Run();
  struct Job {
    std::function<void()> run;
    std::function<void()> cancel;
  };
  mutable std::mutex m_Mutex;
  std::condition_variable m_Signal;
  std::deque<Job> m_Jobs;
  std::function<void()> m_Tick;
  unsigned m_PeriodMs = 100;
  bool m_Stopping = false;
  bool m_Woken = false;
  // The worker runs a job or its tick.
  bool m_Busy = false;
  // A caller runs a job in the worker's place (RunHereIfIdle).
  bool m_Inline = false;
  std::thread::id m_InlineThread;
  // Threads waiting for that job to end.
  unsigned m_HeldBack = 0;
  std::thread m_Thread;
};

}  // namespace detail
}  // namespace kq
