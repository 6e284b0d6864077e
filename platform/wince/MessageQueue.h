// The message queue of one thread, and the registry of the queues. Every
// member is used with the kernel lock held, so that a message wait can watch
// the queue and kernel objects together.
#pragma once

#include "platform/wince/Message.h"

#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <memory>

namespace wince {

typedef std::chrono::steady_clock Clock;

struct SentMessage {
  MSG msg;
  LRESULT result = 0;
  bool done = false;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  Clock::time_point due;
};

class MessageQueue {
 public:
  explicit MessageQueue(DWORD threadId) : m_threadId(threadId) {}

  DWORD ThreadId() const { return m_threadId; }
  void Post(const MSG& msg);
  void Send(SentMessage* sent);
  void Quit(int code);
  // Sent messages waiting for this thread.
  SentMessage* TakeSent();
  // Finds the next message that passes the filter, removing it with remove.
  bool TakePosted(MSG& out, HWND window, UINT minimum, UINT maximum, bool remove);
  bool TakeTimer(MSG& out, HWND window, UINT minimum, UINT maximum, bool remove);
  // True when anything can be delivered now; moves wake to the next timer.
  bool HasInput(Clock::time_point& wake, DWORD mask) const;
  DWORD Status() const;

  UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
  bool KillTimer(HWND window, UINT_PTR id);
  // Drops the messages and timers of a destroyed window.
  void ForgetWindow(HWND window);

  // The thread ended: nothing more will be delivered.
  void Close();
  bool IsClosed() const { return m_closed; }

  // A thread that blocks in its display library's wait (SetInputWait) is
  // woken there by this function, called from the thread that changes the
  // queue, while the wait is armed.
  void SetWake(std::function<void()> wake) { m_wake = std::move(wake); }
  void ArmWake() { m_wakeArmed = static_cast<bool>(m_wake); }
  void DisarmWake() { m_wakeArmed = false; }

 private:
  DWORD m_threadId;
  std::deque<MSG> m_posted;
  std::deque<SentMessage*> m_sent;
  std::list<Timer> m_timers;
  bool m_quit = false;
  int m_quitCode = 0;
  bool m_closed = false;
  std::function<void()> m_wake;
  bool m_wakeArmed = false;

  // Ends an armed display wait: the queue has something new.
  void Wake();
};

typedef std::shared_ptr<MessageQueue> MessageQueuePtr;

// The calling thread's queue, made on first use.
MessageQueuePtr CurrentQueue();
// The queue of a thread, or null when it has none.
MessageQueuePtr QueueOfThread(DWORD threadId);

// A function that the thread calls before it looks at its queue and, while
// it waits for messages, every pollMs milliseconds (for example to turn
// events of a display library into posted messages).
// INFINITE: the pump runs only when the thread wakes for other reasons.
void SetInputPump(std::function<void()> pump, DWORD pollMs = 5);
void RunInputPump();
// A second function that runs with the pump (after it): another event
// source of the thread (an embedded toolkit) looks for work there and
// wakes the thread's main loop when it has some. Empty: none.
void SetPumpListener(std::function<void()> listener);
DWORD InputPumpInterval();

// A display library that can block until its own input comes: the thread's
// message wait then blocks in wait (at most the given milliseconds, or
// without limit for INFINITE) instead of running the pump every pollMs, and
// another thread that changes the queue ends that wait through wake (any
// thread may call it). wait returns false when it cannot block now; the
// message wait then polls as before. Null functions remove the wait.
void SetInputWait(std::function<bool(DWORD)> wait, std::function<void()> wake);
// False when the thread has no such wait or it could not block.
bool RunInputWait(DWORD milliseconds);
bool HasInputWait();

}  // namespace wince
