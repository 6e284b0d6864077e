// Hands work from any thread to the GUI thread. Post appends a bound work
// item and wakes the GUI thread's message wait through a one-shot window
// timer; the GUI thread runs the items in posting order on every pass of
// its main loop (ProcessPending).
#pragma once

#include "platform/wince/CriticalSection.h"
#include "platform/wince/WinTypes.h"

#include <boost/function.hpp>

#include <atomic>
#include <deque>

namespace KPN {
namespace Utility {

typedef boost::function<void()> WorkItem;

// The operations of a work queue.
class WorkQueueInterface {
 public:
  virtual ~WorkQueueInterface() {}
  virtual void ProcessPending() = 0;
  virtual void Post(WorkItem item) = 0;
};

// Holds the pending items, their lock and the counting semaphore, and
// drains them; the waking of the consumer is left to the subclass.
class WorkQueueAbs : public WorkQueueInterface {
 public:
  // Throws SystemError(0) when the semaphore cannot be created.
  WorkQueueAbs();
  // Wakes anyone on the semaphore; pending items are dropped unrun.
  ~WorkQueueAbs() override;
  WorkQueueAbs(const WorkQueueAbs&) = delete;
  WorkQueueAbs& operator=(const WorkQueueAbs&) = delete;

  // Runs items until the queue is empty, items posted meanwhile included.
  // An item that throws ends the call; the items behind it stay queued.
  void ProcessPending() override;

 protected:
  // Appends under the lock; true when the queue was empty before.
  bool Append(WorkItem& item);
  WorkItem TryPop();

 private:
  std::deque<WorkItem> m_pending;
  CRITICAL_SECTION m_section;
  HANDLE m_semaphore;
};

class WorkQueue : public WorkQueueAbs {
 public:
  static constexpr UINT_PTR kWakeTimerId = 10000;

  // The process-wide queue, made on first use.
  static WorkQueue& Instance();
  // Deletes the process-wide queue (pending items unrun); a later Instance
  // makes a fresh one.
  static void Destroy();

  // Any thread. An empty item is dropped. Inside a WakeBatch::Scope of the
  // posting thread the GUI thread is woken when the scope closes.
  void Post(WorkItem item) override;
  // Any thread. Wakes the GUI thread at once, also inside a batch: for an
  // item that takes the rest of the batch itself while it is handed over.
  void PostAtOnce(WorkItem item);
  // Records the GUI window once; later calls keep the first window.
  void SetWindow(HWND window);
  HWND GetWindow() const { return m_window.load(); }

  static void TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

 private:
  WorkQueue();
  std::atomic<HWND> m_window;
};

}  // namespace Utility
}  // namespace KPN
