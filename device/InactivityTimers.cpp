/*
 * Keeps three count-downs on one thread by sleeping for the smallest remaining time and
 * subtracting it from the others on waking. Callers change the records under m_lock and then push
 * a message, which wakes the thread to sort again and compute a new wait. A remaining time of -1
 * means the timer is not running. The actions run with m_lock free.
 */
#include "device/InactivityTimers.h"

#include <algorithm>

using KPN::Utility::InactivityActionsAbs;

InactivityTimers::InactivityTimers(InactivityActionsAbs& actions)
    : Thread(INT_MAX), m_actions(actions), m_messages(kTimeout) {
  for (Timer& t : m_timers) t.remaining = t.period = -1;
  m_timers[kLogout].onTimeout = [this](Timer&) { m_actions.PostLogout(); };
  m_timers[kLogout].onReset = [this](Timer& t) {
    // The logout time is asked for anew at each restart and replaces the period ResetAll loaded,
    // so a changed setting applies from the next activity: 300 s gives 300000, and 0 stops the
    // timer.
    const uint32_t seconds = m_actions.GetLogoutSeconds();
    const int32_t value = seconds == 0 ? -1 : static_cast<int32_t>(seconds * 1000);
    std::lock_guard<std::mutex> lock(m_lock);
    t.remaining = value;
  };
  if (m_actions.HasScreenSaver()) {
    m_timers[kScreenSaver].onTimeout = [this](Timer&) { m_actions.PostScreenSaverStart(); };
    m_timers[kScreenSaver].onReset = [this](Timer&) { m_actions.PostScreenSaverStop(); };
  }
  m_timers[kTouchLock].onTimeout = [this](Timer&) { m_actions.PostTouchLock(); };
  for (Timer& t : m_timers) m_order.push_back(&t);
}

InactivityTimers::~InactivityTimers() {
  // The thread uses the queue and the records, so it has to end before these members are
  // destroyed.
  if (GetHandle()) Stop();
}

bool InactivityTimers::SetTimeout(int32_t milliseconds, int index) {
  if (index < 0 || index > 2) return false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    const int32_t value = milliseconds == 0 ? -1 : milliseconds;
    m_timers[index].period = value;
    m_timers[index].remaining = value;
  }
  // Without this message a thread sleeping 60000 ms would not notice a new timeout of 5000 ms
  // until the old wait ended.
  m_messages.Push(kReconfigured);
  return true;
}

void InactivityTimers::ResetAll() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (Timer& t : m_timers) t.remaining = t.period;
  }
  m_messages.Push(kRestart);
}

void InactivityTimers::Sort() {
  // Unsigned order puts timers that do not run (-1) last.
  std::stable_sort(m_order.begin(), m_order.end(), [](const Timer* l, const Timer* r) {
    return static_cast<uint32_t>(l->remaining) < static_cast<uint32_t>(r->remaining);
  });
}

int32_t InactivityTimers::GetNextWait() {
  std::lock_guard<std::mutex> lock(m_lock);
  // The front is the smallest only after Sort; a change not yet sorted has its message pushed
  // right after it, which cuts the wait short.
  return m_order.front()->remaining;
}

int32_t InactivityTimers::GetRemaining(int index) {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_timers[index].remaining;
}

void InactivityTimers::Handle(unsigned message) {
  switch (message) {
    case kTimeout: {
      std::vector<Timer*> expired;
      {
        std::lock_guard<std::mutex> lock(m_lock);
        Timer* first = m_order.front();
        // The wait that just ended lasted as long as the first timer's remaining time. With 5000,
        // 5000 and 20000, the first two expire together and the third goes on with 15000.
        const int32_t elapsed = first->remaining;
        if (elapsed == -1) return;
        expired.push_back(first);
        std::size_t i = 1;
        for (; i < m_order.size() && m_order[i]->remaining == elapsed; ++i) {
          m_order[i]->remaining = -1;
          expired.push_back(m_order[i]);
        }
        for (; i < m_order.size(); ++i)
          if (m_order[i]->period != -1 && m_order[i]->remaining != -1) m_order[i]->remaining -= elapsed;
        // An expired timer rests at -1 until ResetAll or SetTimeout loads it again, so it fires
        // once per idle period.
        first->remaining = -1;
        Sort();
      }
      // Runs after the lock is released, so an action may call back into the timers without
      // deadlock.
      for (Timer* t : expired)
        if (t->onTimeout) t->onTimeout(*t);
      break;
    }
    case kRestart:
      for (std::size_t i = 0; i < m_order.size(); ++i) {
        Timer* t;
        {
          std::lock_guard<std::mutex> lock(m_lock);
          t = m_order[i];
        }
        // The logout reset takes m_lock itself, and std::mutex is not recursive: holding it here
        // would deadlock.
        if (t->onReset) t->onReset(*t);
      }
      {
        std::lock_guard<std::mutex> lock(m_lock);
        Sort();
      }
      break;
    case kReconfigured: {
      std::lock_guard<std::mutex> lock(m_lock);
      Sort();
      break;
    }
    default: break;
  }
}

void InactivityTimers::Run() {
  for (;;) {
    const int32_t wait = GetNextWait();
    // A negative wait means no timer runs, so the thread sleeps until a message arrives.
    const unsigned message = m_messages.TimedPop(wait < 0 ? INFINITE : static_cast<DWORD>(wait));
    if (message == kQuit) return;
    Handle(message);
  }
}

void InactivityTimers::RequestStop() { m_messages.Push(kQuit); }
