// The completion state of a switch command: set once by whoever executes
// the command, waited for by whoever issued it. A value set before the wait
// is not lost.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kq {
namespace Core {
namespace Command {

class Completion {
 public:
  void Set(bool value) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Value = value;
    m_Set = true;
    m_Signal.notify_all();
  }
  bool IsSet() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Set;
  }
  // Waits without limit; returns the value.
  bool Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Signal.wait(lock, [this] { return m_Set; });
    return m_Value;
  }
  // False when the time ran out; otherwise `value` holds the result.
  bool WaitFor(unsigned milliseconds, bool& value) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Signal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Set; })) return false;
    value = m_Value;
    return true;
  }

 private:
  mutable std::mutex m_Mutex;
  std::condition_variable m_Signal;
  bool m_Set = false;
  bool m_Value = false;
};

}  // namespace Command
}  // namespace Core
}  // namespace kq
