// Work a benchmark hands to the runtime's GUI thread, waiting until it ran.
#pragma once

#include "utility/WorkQueue.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace Bench {

// Runs the work on the GUI thread and waits for it.
inline void OnGuiThread(const std::function<void()>& work) {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  KPN::Utility::WorkQueue::Instance().Post([&] {
    work();
    std::lock_guard<std::mutex> guard(lock);
    finished = true;
    done.notify_all();
  });
  std::unique_lock<std::mutex> guard(lock);
  done.wait(guard, [&] { return finished; });
}

}  // namespace Bench
