// The manager thread of one communication: runs queued jobs in order and a
// periodic tick. Stop runs the cancel part of every job still queued, on
// the worker thread, then joins it; nothing runs after Stop returns. A job
// may also run on its caller's thread when the worker has nothing else to
// do (RunHereIfIdle): it then takes the worker's place, in the same order.
// A tick that finds that nothing it looks at can change until it is told
// may let the worker rest (Rest): no tick comes then until a wake, a
// resume or a job, so that a communication at rest costs no wake-ups.
// Its thread is made off the starter's thread, and while a WorkerStartHold
// exists not before the last one ends: jobs posted before it runs wait for
// it, in order, and its first tick is due a period after Start.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kq {
namespace detail {

class WorkerLauncher;

// While one exists, the threads of the workers started meanwhile are made
// only when the last one ends (a project load, which starts its
// communications among much else, holds one).
class WorkerStartHold {
 public:
  WorkerStartHold();
  ~WorkerStartHold();
  WorkerStartHold(const WorkerStartHold&) = delete;
  WorkerStartHold& operator=(const WorkerStartHold&) = delete;
};

class Worker {
 public:
  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() { Stop(); }

  // `tick` runs on the worker about every `periodMs` and whenever Wake is
  // called; without one the worker sleeps until a job comes. The thread is
  // made shortly after, by the process's launcher thread.
  void Start(std::function<void()> tick, unsigned periodMs);
  // False (and nothing queued) once stopping.
  bool Post(std::function<void()> run, std::function<void()> cancel = std::function<void()>());
  void Wake();
  // From the tick only: no tick until Wake, Resume or a job, unless one of
  // them came while the tick ran.
  void Rest();
  // Ends a rest: the ticks go on, the next one at its time in the cycle
  // (as if the worker had ticked all along), not at once.
  void Resume();
  bool IsResting() const;
  void Stop();
  bool IsStopping() const;
  // Runs `run` on the calling thread, as the worker's next job, when the
  // worker is running nothing and nothing is queued; the worker runs
  // nothing meanwhile (jobs posted meanwhile wait for it). False, and
  // nothing run, otherwise (also when stopping or not started).
  bool RunHereIfIdle(const std::function<void()>& run);
  // A caller about to wait for a job: the thread is made now if it still
  // waits to be made.
  void LaunchNow();
  // The worker's thread, or a thread that runs a job in its place.
  bool IsWorkerThread() const;
  // Sleeps on the worker; returns early with false when stopping.
  bool Sleep(unsigned milliseconds);

 private:
  friend class WorkerLauncher;
  // On the launcher's thread: makes the worker's thread, unless stopping.
  void Launch();
  void Run();
  // Under m_Mutex.
  void ResumeLocked();
  struct Job {
    std::function<void()> run;
    std::function<void()> cancel;
  };
  mutable std::mutex m_Mutex;
  std::condition_variable m_Signal;
  std::deque<Job> m_Jobs;
  std::function<void()> m_Tick;
  unsigned m_PeriodMs = 100;
  // The first tick's time: a period after Start, whenever the thread runs.
  std::chrono::steady_clock::time_point m_FirstTick;
  // Started: jobs are taken (and wait for the thread until it runs).
  bool m_Started = false;
  bool m_Stopping = false;
  bool m_Woken = false;
  // The tick's phase: when the next tick is due.
  std::chrono::steady_clock::time_point m_NextTick;
  // The tick let the worker rest (Rest), and whether a resume, a wake or a
  // job came since the last tick began (a rest asked for then is void).
  // Changed under m_Mutex; Resume reads them without it, so that telling
  // a worker that does not rest (every value a PLC program sets in its
  // cycle tells it) takes no lock: each side stores its own flag before it
  // reads the other's, so at least one of them sees the other.
  std::atomic<bool> m_Resting{false};
  std::atomic<bool> m_Resumed{false};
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
