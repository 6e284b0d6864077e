// The operator observer of the start-up phase, before the GUI runner exists:
// messages go to the boot error log when one is installed, otherwise to a
// message box; fatal messages (any action but continue) always get a
// "Fatal Error" box before the raiser shuts the process down. It remembers
// the ids it showed and, when it goes, hands them to the alarm list.
#pragma once

#include "sysmsg/Observer.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace SystemMessage {

// The full-screen boot error log. The window itself belongs to the GUI; it
// comes up with its title line (BootErrorLogTitle) at the first ShowOnce,
// adds one word-wrapped line block per message below the previous one, and,
// when it was shown, stays readable for 4 seconds before it goes.
class BootErrorLogAbs {
 public:
  virtual ~BootErrorLogAbs() {}
  virtual void ShowOnce() = 0;
  virtual void AddLine(const std::string& text) = 0;
};

// "KDX v<version> - Bootup Error Log".
std::string BootErrorLogTitle();

// What the start-up display needs of the application, the device and the
// system message window; whatever is not installed is skipped.
struct StartupHooks {
  boost::function<void()> closeSplashScreen;
  boost::function<void()> refreshSplashScreen;
  // Signals the named event "RemoveShellOverlay".
  boost::function<void()> removeShellOverlay;
  // The view model's alarm entry for a message shown during start-up.
  boost::function<void(uint16_t id)> addAlarmForMessage;
};

class ObserverOS : public Observer {
 public:
  // Drops the boot error log, then hands every shown id, in order and
  // repetitions included, to the alarm list.
  ~ObserverOS() override;

  void Notify(ID id, const std::string& text, Level level, Action action) override;

  // Action-0 messages go to the log from now on.
  void SetBootErrorLog(const boost::shared_ptr<BootErrorLogAbs>& log);
  std::vector<ID> GetShownIds();

  static void SetHooks(const StartupHooks& hooks);

 private:
  std::mutex m_lock;
  boost::shared_ptr<BootErrorLogAbs> m_log;
  bool m_logInstalled = false;
  std::vector<ID> m_shownIds;
};

}  // namespace SystemMessage
