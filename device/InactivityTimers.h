// Three count-down timers that user activity restarts: automatic logout,
// screen saver and touch lock. They run on a thread of their own; what they
// do on expiry is posted to the GUI thread by the actions given.
#pragma once

#include <boost/function.hpp>
#include <cstdint>
#include <deque>
#include <mutex>

#include "utility/BlockingQueue.h"
#include "utility/Thread.h"

namespace KPN {
namespace Utility {

// What the timers do; each call only posts work to the GUI thread or reads a value.
class InactivityActionsAbs {
 public:
  virtual ~InactivityActionsAbs() = default;
  virtual void PostLogout() = 0;
  virtual void PostScreenSaverStart() = 0;
  virtual void PostScreenSaverStop() = 0;
  virtual void PostTouchLock() = 0;
  // The logout time of user management in seconds; 0 for none.
  virtual uint32_t GetLogoutSeconds() = 0;
  virtual bool HasScreenSaver() = 0;
};

}  // namespace Utility
}  // namespace KPN

class InactivityTimers : public KPN::Utility::Thread {
 public:
  enum Message : unsigned { kNone = 0, kQuit = 1, kTimeout = 2, kRestart = 3, kReconfigured = 4 };
  enum TimerIndex { kLogout = 0, kScreenSaver = 1, kTouchLock = 2 };

  struct Timer {
    int32_t remaining;
    int32_t period;
    boost::function<void(Timer&)> onReset;
    boost::function<void(Timer&)> onTimeout;
  };

  explicit InactivityTimers(KPN::Utility::InactivityActionsAbs& actions);
  ~InactivityTimers() override;

  bool SetTimeout(int32_t milliseconds, int index);
  void ResetAll();

  // One message as the thread handles it; the thread's wait supplies kTimeout.
  void Handle(unsigned message);
  // The time the thread waits next: the smallest remaining time, -1 for none.
  int32_t GetNextWait();
  int32_t GetRemaining(int index);

 protected:
  void Run() override;
  void RequestStop() override;

 private:
  void Sort();

  KPN::Utility::InactivityActionsAbs& m_actions;
  KPN::Utility::BlockingQueue<unsigned> m_messages;
  std::mutex m_lock;  // guards the records
  Timer m_timers[3];
  std::deque<Timer*> m_order;
};
