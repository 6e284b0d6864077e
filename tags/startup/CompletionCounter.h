#pragma once
// Counts the completions of asynchronous requests that a thread waits for.
// Only accepted requests are waited for; a refused one counts as failed at
// once. The wait is bounded, and completions arriving after the waiter gave
// up touch only this shared object.

#include <boost/function.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Tag {

class CompletionCounter : public std::enable_shared_from_this<CompletionCounter> {
 public:
  static std::shared_ptr<CompletionCounter> Make() { return std::shared_ptr<CompletionCounter>(new CompletionCounter); }

  // The completion of one accepted request.
  boost::function<void(bool)> Notifier() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_expected;
    }
    std::shared_ptr<CompletionCounter> self = shared_from_this();
    return [self](bool ok) { self->Done(ok); };
  }
  // A request that was not accepted: no completion will come.
  void Refused() {
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_expected;
    m_failed = true;
  }
  // Ends the wait at once (shutdown).
  void Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    m_wake.notify_all();
  }
  // True when every accepted request completed successfully, nothing was
  // refused and the wait was neither cancelled nor timed out.
  bool WaitAll(unsigned timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool inTime = m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                        [this] { return m_cancelled || m_arrived >= m_expected; });
    return inTime && !m_cancelled && !m_failed && m_succeeded == m_expected;
  }
  bool IsCancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
  }

 private:
  CompletionCounter() = default;
  void Done(bool ok) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_arrived;
    if (ok) {
      ++m_succeeded;
    }
    m_wake.notify_all();
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  int m_expected = 0;
  int m_arrived = 0;
  int m_succeeded = 0;
  bool m_failed = false;
  bool m_cancelled = false;
};

}  // namespace Tag
