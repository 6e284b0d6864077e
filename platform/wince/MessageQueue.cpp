/*
 * Holds what waits for one thread: posted messages, pointers to sent ones, timers and a quit flag,
 * with the thread's input pump and wait beside it. CurrentQueue creates the queue and registers it
 * by thread id, QueueOfThread finds it for other threads, and a thread-local owner closes it when
 * the thread ends. The queue's methods take no lock, so callers hold KernelLock; the registry has
 * its own. Timers and the quit flag become messages only when they are taken.
 */
#include "platform/wince/MessageQueue.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Time.h"
#include "platform/wince/Window.h"

#include <map>
#include <mutex>

namespace wince {

namespace {

constexpr UINT kMinimumRepeatMs = 10;

bool Passes(const MSG& msg, HWND window, UINT minimum, UINT maximum) {
  if (window && msg.hwnd != window) return false;
  if (minimum == 0 && maximum == 0) return true;
  return msg.message >= minimum && msg.message <= maximum;
}

struct Registry {
  std::mutex lock;
  std::map<DWORD, MessageQueuePtr> queues;
};
Registry& GetRegistry() {
  // Never deleted, so a queue owner that runs late at process exit still finds it.
  static Registry* registry = new Registry;
  return *registry;
}

// Closes the thread's queue when the thread ends: its windows go, senders
// waiting on it are released, and nothing can be posted to it any more.
struct QueueOwner {
  MessageQueuePtr queue;
  ~QueueOwner() {
    if (!queue) return;
    // Windows go first, while the queue is still open and registered. Close then marks the waiting
    // senders' records done, and NotifyWaiters lets them see it.
    DestroyWindowsOfThread(queue->ThreadId());
    {
      std::lock_guard<std::mutex> guard(KernelLock());
      queue->Close();
    }
    NotifyWaiters();
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.queues.erase(queue->ThreadId());
  }
};
thread_local QueueOwner t_queue;

struct Pump {
  std::function<void()> listener;
  std::function<void()> pump;
  DWORD pollMs = 5;
  std::function<bool(DWORD)> wait;
};
thread_local Pump t_pump;

}  // namespace

void MessageQueue::Wake() {
  if (!m_wakeArmed) return;
  // Once is enough until the thread waits again.
  m_wakeArmed = false;
  // The function runs under the caller's KernelLock, so it must not take that lock.
  m_wake();
}

void MessageQueue::Post(const MSG& msg) {
  m_posted.push_back(msg);
  Wake();
}

void MessageQueue::Send(SentMessage* sent) {
  m_sent.push_back(sent);
  Wake();
}

void MessageQueue::Quit(int code) {
  m_quit = true;
  m_quitCode = code;
  Wake();
}

SentMessage* MessageQueue::TakeSent() {
  if (m_sent.empty()) return nullptr;
  SentMessage* sent = m_sent.front();
  m_sent.pop_front();
  return sent;
}

bool MessageQueue::TakePosted(MSG& out, HWND window, UINT minimum, UINT maximum, bool remove) {
  for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
    if (!Passes(*it, window, minimum, maximum)) continue;
    out = *it;
    if (remove) m_posted.erase(it);
    return true;
  }
  // The window filter does not apply to WM_QUIT. Several Quit calls before it is taken yield one
  // message with the last code.
  if (m_quit && (minimum == 0 && maximum == 0 ? true : (WM_QUIT >= minimum && WM_QUIT <= maximum))) {
    out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, ::GetTickCount(), POINT{0, 0}};
    if (remove) m_quit = false;
    return true;
  }
  return false;
}

bool MessageQueue::TakeTimer(MSG& out, HWND window, UINT minimum, UINT maximum, bool remove) {
  const Clock::time_point now = Clock::now();
  auto best = m_timers.end();
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    if (it->due > now) continue;
    const MSG candidate{it->window, WM_TIMER, 0, 0, 0, POINT{0, 0}};
    if (!Passes(candidate, window, minimum, maximum)) continue;
    // The timer longest overdue wins; on a tie the earlier one in the list stays.
    if (best == m_timers.end() || it->due < best->due) best = it;
  }
  if (best == m_timers.end()) return false;
  out = MSG{best->window,     WM_TIMER,   static_cast<WPARAM>(best->id), reinterpret_cast<LPARAM>(best->proc),
            ::GetTickCount(), POINT{0, 0}};
  if (remove) {
    // Counted from now, so missed periods are not made up: a 50 ms timer due at 100 and taken at
    // 130 is next due at 180. An elapse of 3 repeats after 10.
    best->due = now + std::chrono::milliseconds(best->elapse < kMinimumRepeatMs ? kMinimumRepeatMs : best->elapse);
  }
  return true;
}

bool MessageQueue::HasInput(Clock::time_point& wake, DWORD mask) const {
  // Sent messages and a closed queue count whatever the mask says.
  if (!m_sent.empty() || m_closed) return true;
  if ((mask & (QS_POSTMESSAGE | QS_INPUT)) && (!m_posted.empty() || m_quit)) return true;
  if (mask & QS_TIMER) {
    for (const Timer& timer : m_timers) {
      if (timer.due <= Clock::now()) return true;
      // wake is only lowered, so the caller's deadline stands unless a timer comes sooner.
      if (timer.due < wake) wake = timer.due;
    }
  }
  return false;
}

DWORD MessageQueue::Status() const {
  DWORD status = 0;
  if (!m_posted.empty() || m_quit) status |= QS_POSTMESSAGE;
  if (!m_sent.empty()) status |= QS_SENDMESSAGE;
  const Clock::time_point now = Clock::now();
  for (const Timer& timer : m_timers) {
    if (timer.due <= now) status |= QS_TIMER;
  }
  return status;
}

UINT_PTR MessageQueue::SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(elapse);
  if (!window) {
    // A thread timer keeps its identifier when the caller names one of its
    // own; otherwise the queue chooses a fresh one.
    if (id != 0) {
      for (Timer& timer : m_timers) {
        if (!timer.window && timer.id == id) {
          timer = Timer{nullptr, id, elapse, proc, due};
          Wake();
          return id;
        }
      }
    }
    // The lowest free identifier, so that identifiers come back after
    // their timers are killed, as on the device.
    UINT_PTR fresh = 1;
    // The list is not sorted by identifier, so each hit restarts the scan: with 3, 1 and 2 in use,
    // fresh goes through 1, 2 and 3 and ends at 4.
    for (bool used = true; used;) {
      used = false;
      for (const Timer& timer : m_timers) {
        if (!timer.window && timer.id == fresh) {
          used = true;
          ++fresh;
          break;
        }
      }
    }
    m_timers.push_back(Timer{nullptr, fresh, elapse, proc, due});
    Wake();
    return fresh;
  }
  for (Timer& timer : m_timers) {
    if (timer.window == window && timer.id == id) {
      timer = Timer{window, id, elapse, proc, due};
      Wake();
      // Zero would mean failure, so a window timer with identifier 0 reports 1, though it is
      // stored, and killed, under 0.
      return id ? id : 1;
    }
  }
  m_timers.push_back(Timer{window, id, elapse, proc, due});
  Wake();
  return id ? id : 1;
}

bool MessageQueue::KillTimer(HWND window, UINT_PTR id) {
  bool found = false;
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->window == window && it->id == id) {
      it = m_timers.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  // A WM_TIMER already taken out but not yet dispatched stays valid.
  return found;
}

// Sent messages stay, since their senders still wait for an answer.
void MessageQueue::ForgetWindow(HWND window) {
  for (auto it = m_posted.begin(); it != m_posted.end();) {
    it = it->hwnd == window ? m_posted.erase(it) : it + 1;
  }
  m_timers.remove_if([window](const Timer& timer) { return timer.window == window; });
}

void MessageQueue::Close() {
  m_closed = true;
  Wake();
  m_posted.clear();
  m_timers.clear();
  // The records belong to the waiting senders, so they are marked and dropped, not deleted.
  for (SentMessage* sent : m_sent) sent->done = true;
  m_sent.clear();
}

MessageQueuePtr CurrentQueue() {
  if (!t_queue.queue) {
    const DWORD self = GetCurrentThreadId();
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    MessageQueuePtr& queue = r.queues[self];
    if (!queue) queue = std::make_shared<MessageQueue>(self);
    t_queue.queue = queue;
  }
  return t_queue.queue;
}

// The shared pointer can outlive the thread, so callers test IsClosed under KernelLock before they
// add to the queue.
MessageQueuePtr QueueOfThread(DWORD threadId) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.queues.find(threadId);
  return it == r.queues.end() ? nullptr : it->second;
}

void SetInputPump(std::function<void()> pump, DWORD pollMs) {
  t_pump.pump = std::move(pump);
  // An interval of 0 would turn the sliced waits into a busy loop.
  t_pump.pollMs = pollMs == 0 ? 1 : pollMs;
  CurrentQueue();
}

void SetInputWait(std::function<bool(DWORD)> wait, std::function<void()> wake) {
  MessageQueuePtr queue = CurrentQueue();
  std::lock_guard<std::mutex> guard(KernelLock());
  // A wait that nothing can wake is of no use, so if either function is missing both are cleared.
  t_pump.wait = wait && wake ? std::move(wait) : nullptr;
  // Disarmed before the function changes, so Wake cannot call an empty one.
  queue->DisarmWake();
  queue->SetWake(t_pump.wait ? std::move(wake) : nullptr);
}

bool RunInputWait(DWORD milliseconds) { return t_pump.wait && t_pump.wait(milliseconds); }

bool HasInputWait() { return static_cast<bool>(t_pump.wait); }

void RunInputPump() {
  if (t_pump.pump) t_pump.pump();
  if (t_pump.listener) t_pump.listener();
}

void SetPumpListener(std::function<void()> listener) { t_pump.listener = std::move(listener); }

// INFINITE tells MsgWaitForMultipleObjects that there is nothing to poll, so it does not slice its
// waits.
DWORD InputPumpInterval() { return t_pump.pump ? t_pump.pollMs : INFINITE; }

}  // namespace wince
