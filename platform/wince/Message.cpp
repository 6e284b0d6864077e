/*
 * Moves window messages between threads and runs window and timer procedures. A posted message is
 * appended to the target thread's queue, while a sent one is a record on the sender's stack that
 * the owning thread picks up, answers and marks done. The loop calls pump input, run sent
 * messages, then take posted ones and due timers, and block in MsgWaitForMultipleObjects when
 * there are none. Queues and sent records are shared under KernelLock, and procedures run outside
 * it.
 */
#include "platform/wince/Message.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"
#include "platform/wince/MessageQueue.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Time.h"
#include "platform/wince/Window.h"

#include <algorithm>

using wince::Clock;
using wince::MessageQueuePtr;

namespace {

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

// Runs the messages that other threads sent to the calling thread.
void DeliverSent(const MessageQueuePtr& queue) {
  // One record per pass, and the lock is released before the procedure runs: KernelLock is a plain
  // mutex, and a procedure that posts or sends takes it again.
  for (;;) {
    wince::SentMessage* sent;
    {
      std::lock_guard<std::mutex> guard(wince::KernelLock());
      sent = queue->TakeSent();
    }
    if (!sent) return;
    const MSG& m = sent->msg;
    WNDPROC procedure = wince::WindowProcedureOf(m.hwnd);
    const LRESULT result = procedure ? procedure(m.hwnd, m.message, m.wParam, m.lParam) : 0;
    {
      std::lock_guard<std::mutex> guard(wince::KernelLock());
      // Result and done change under one lock, so the sender cannot see done without its result.
      // Once the lock is released the record may be gone, as it lives on the sender's stack.
      sent->result = result;
      sent->done = true;
    }
    wince::NotifyWaiters();
  }
}

bool ValidFilter(HWND window) { return !window || IsWindow(window); }

}  // namespace

namespace {
// Appends a message to a queue that still takes messages; otherwise sets
// the given error.
BOOL PostTo(const MessageQueuePtr& queue, const MSG& msg, DWORD error) {
  if (queue) {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    // Checked under the lock that covers the append, so the queue cannot close in between.
    if (!queue->IsClosed()) {
      queue->Post(msg);
      wince::NotifyWaiters();
      return TRUE;
    }
  }
  SetLastError(error);
  return FALSE;
}
}  // namespace

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageQueuePtr queue = window ? wince::QueueOfThread(wince::WindowThreadOf(window)) : wince::CurrentQueue();
  return PostTo(queue, MakeMessage(window, message, wParam, lParam), ERROR_INVALID_WINDOW_HANDLE);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageQueuePtr queue = threadId == GetCurrentThreadId() ? wince::CurrentQueue() : wince::QueueOfThread(threadId);
  return PostTo(queue, MakeMessage(nullptr, message, wParam, lParam), ERROR_INVALID_THREAD_ID);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD owner = wince::WindowThreadOf(window);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (owner == GetCurrentThreadId()) {
    WNDPROC procedure = wince::WindowProcedureOf(window);
    return procedure ? procedure(window, message, wParam, lParam) : 0;
  }
  MessageQueuePtr target = wince::QueueOfThread(owner);
  if (!target) return 0;
  MessageQueuePtr own = wince::CurrentQueue();
  // The target holds only a pointer to this local record, so after queueing it the function may
  // return only once done is set, by DeliverSent or by Close when the target thread ends.
  wince::SentMessage sent;
  sent.msg = MakeMessage(window, message, wParam, lParam);
  {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    if (target->IsClosed()) return 0;
    target->Send(&sent);
  }
  wince::NotifyWaiters();
  for (;;) {
    // Two threads that send to each other would both wait forever if neither answered its own sent
    // messages here.
    DeliverSent(own);
    {
      std::lock_guard<std::mutex> guard(wince::KernelLock());
      if (sent.done) return sent.result;
    }
    // Wakes for the answer, or for a message sent to this thread meanwhile.
    std::vector<wince::KernelObjectPtr> none;
    wince::WaitForObjects(none, false, INFINITE, [&](Clock::time_point&) {
      Clock::time_point ignored;
      // Mask 0 leaves out posted messages and timers, which this loop does not take; counting them
      // would end every wait at once while one is pending.
      return sent.done || own->HasInput(ignored, 0);
    });
  }
}

void PostQuitMessage(int exitCode) {
  MessageQueuePtr queue = wince::CurrentQueue();
  {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    queue->Quit(exitCode);
  }
  wince::NotifyWaiters();
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT minimum, UINT maximum, UINT remove) {
  if (!message || !ValidFilter(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  wince::RunInputPump();
  MessageQueuePtr queue = wince::CurrentQueue();
  // Sent messages run even with PM_NOREMOVE, and before the lock is taken below, since their
  // procedures may need it.
  DeliverSent(queue);
  const bool take = (remove & PM_REMOVE) != 0;
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  if (queue->TakePosted(*message, window, minimum, maximum, take)) return TRUE;
  return queue->TakeTimer(*message, window, minimum, maximum, take) ? TRUE : FALSE;
}

BOOL GetMessageW(LPMSG message, HWND window, UINT minimum, UINT maximum) {
  if (!message || !ValidFilter(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  for (;;) {
    if (PeekMessageW(message, window, minimum, maximum, PM_REMOVE)) return message->message == WM_QUIT ? FALSE : TRUE;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
  }
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* message) {
  if (!message) return 0;
  // MessageQueue::TakeTimer puts the timer's identifier in wParam and its procedure in lParam; a
  // timer without a procedure has lParam 0 and goes to the window procedure.
  if (message->message == WM_TIMER && message->lParam) {
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(message->lParam);
    proc(message->hwnd, WM_TIMER, static_cast<UINT_PTR>(message->wParam), GetTickCount());
    return 0;
  }
  if (!message->hwnd) return 0;
  WNDPROC procedure = wince::WindowProcedureOf(message->hwnd);
  return procedure ? procedure(message->hwnd, message->message, message->wParam, message->lParam) : 0;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  MessageQueuePtr queue;
  if (window) {
    // The timer belongs to the window's thread, which may not be the caller, so its WM_TIMER
    // arrives in that thread's loop.
    queue = wince::QueueOfThread(wince::WindowThreadOf(window));
    if (!queue) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  } else {
    queue = wince::CurrentQueue();
  }
  UINT_PTR result;
  {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    if (queue->IsClosed()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    result = queue->SetTimer(window, id, elapse, proc);
  }
  // The queue's own thread is not waiting while it sets a timer (and its
  // input wait was woken by the queue): every other waiter of the process
  // would only wake for nothing, at every pass of a loop that times its
  // wait with a timer.
  if (queue->ThreadId() != GetCurrentThreadId()) wince::NotifyWaiters();
  return result;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  MessageQueuePtr queue = window ? wince::QueueOfThread(wince::WindowThreadOf(window)) : wince::CurrentQueue();
  if (!queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  if (queue->KillTimer(window, id)) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
  std::vector<wince::KernelObjectPtr> objects;
  if (!wince::ResolveWaitHandles(count, handles, objects)) return WAIT_FAILED;
  MessageQueuePtr queue = wince::CurrentQueue();
  const DWORD pollMs = wince::InputPumpInterval();
  const Clock::time_point deadline =
      milliseconds == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(milliseconds);
  const wince::WaitSource source = [&](Clock::time_point& wake) { return queue->HasInput(wake, wakeMask); };
  for (;;) {
    wince::RunInputPump();
    if (objects.empty() && wince::HasInputWait()) {
      // Only the queue and the display matter: block in the display's own
      // wait, which other threads end by changing the queue.
      Clock::time_point wake = deadline;
      Clock::time_point now;
      {
        std::lock_guard<std::mutex> guard(wince::KernelLock());
        // No objects are waited for here, so WAIT_OBJECT_0 plus a count of 0 reports the queue.
        // HasInput also lowers wake to the next timer when that comes before the deadline.
        if (queue->HasInput(wake, wakeMask)) return WAIT_OBJECT_0;
        now = Clock::now();
        if (now >= deadline) return WAIT_TIMEOUT;
        // Armed under the same lock as the check above, so a change made before the wait starts
        // still calls the wake function.
        queue->ArmWake();
      }
      DWORD block = INFINITE;
      if (wake != Clock::time_point::max()) {
        // Rounded up: waking before the time only to wait again costs a pass.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(wake - now).count();
        // 1500 microseconds left give (1500 + 999) / 1000 = 2 ms, not 1.
        block = static_cast<DWORD>((left + 999) / 1000);
      }
      const bool waited = wince::RunInputWait(block);
      {
        std::lock_guard<std::mutex> guard(wince::KernelLock());
        queue->DisarmWake();
      }
      if (waited) continue;
    }
    DWORD slice = milliseconds;
    if (milliseconds != INFINITE) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      slice = left > 0 ? static_cast<DWORD>(left) : 0;
    }
    // With a 5 ms pump interval and 12 ms left, the waits are about 5, 5 and 2 ms. Only the last
    // is not sliced, so its time-out is the caller's; the earlier ones just lead back to the pump.
    const bool sliced = pollMs != INFINITE && (slice == INFINITE || slice > pollMs);
    if (sliced) slice = pollMs;
    const DWORD result = wince::WaitForObjects(objects, waitAll != FALSE, slice, source);
    if (result != WAIT_TIMEOUT || !sliced) return result;
  }
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD) {
  return MsgWaitForMultipleObjects(count, handles, FALSE, milliseconds, wakeMask);
}

DWORD GetQueueStatus(UINT flags) {
  MessageQueuePtr queue = wince::CurrentQueue();
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  const DWORD status = queue->Status() & flags;
  // A posted message and a due timer give 0x18, returned as 0x00180018 if flags include both.
  return (status << 16) | status;
}
