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

  void SetWaiter(Waiter waiter) { m_waiter = std::move(waiter); }
  // Starts the loop unless one runs (false then).
  bool Start(const Control& control, DateTimeSyncer& syncer);
  bool IsRunning() const { return m_running.load(); }
  bool IsStopping() const { return m_stop.load(); }
  // Ends a running loop and waits for it.
  void Stop();

 private:
  void Run(const Control* control, DateTimeSyncer* syncer, std::uint32_t periodMs);
  bool Wait(std::uint32_t milliseconds);

  Waiter m_waiter;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::thread m_thread;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
