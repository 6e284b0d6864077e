// The one thread that runs a transport's runner loop, made through the thread
// scheduler. It is started once and never restarted; a failing completion
// handler is reported and the thread goes on serving the other connections.
#pragma once

#include "platform/wince/WinTypes.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Q2Q {
namespace BAsio {
namespace detail {

class RunnerThread {
 public:
  RunnerThread() : m_handle(nullptr), m_threadId(0) {}
  ~RunnerThread() {
    try {
      Join();
    } catch (...) {
    }
  }

  // Starts the thread once; returns only when it runs. It calls run until
  // run returns without an exception; keep holds the runner alive while
  // the thread runs. Throws KPN::Utility::SystemError
  // when the thread cannot be made.
  void Start(const boost::function<void()>& run, const boost::shared_ptr<void>& keep);
  // Waits for the thread to end, unless called on the thread itself.
  void Join();
  uint32_t GetThreadId() const { return m_threadId; }

 private:
  std::mutex m_lock;
  HANDLE m_handle;
  std::atomic<uint32_t> m_threadId;
  bool m_started = false;
};

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
