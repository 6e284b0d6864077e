// What the three GUI models share: the kit's window input medium, the
// main-loop step, the input lock and the message helpers of the step.
#pragma once

#include "platform/guikit/CGUIInputWindows.h"
#include "render/InputLock.h"
#include "render/MainLoopServices.h"
#include "render/MainLoopStep.h"

#include <memory>

namespace Wnd {
class Window;
}

namespace Ux {

class ModelBase : public CGUIInputWindows, public InputLock {
 public:
  ModelBase(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services);
  ~ModelBase() override;

  void Lock() override;
  void Unlock() override;
  uint32_t GetLockCount() const { return m_lockCount; }

  MainLoopStep& GetStep() { return m_step; }

 protected:
  struct StepKind {
    bool powerPoll;    // poll the power-failure flag
    uint32_t waitCap;  // 0: none
    bool tenSecondTick;
  };
  // The step up to the wait: power-failure poll, short-wait idle, the
  // periodic service (wait shortened to its cycle, then capped); false
  // when the input lock is held (mouse input is then thrown away and
  // nothing else runs); otherwise the tickers, the GUI requests and the
  // work queue.
  bool RunHousekeeping(uint32_t& wait, const StepKind& kind);
  bool HasWindowMessage();
  // After the step's wait: when a post to the work queue ended it (its
  // wake timer), the items posted meanwhile run now, so that what they
  // change is drawn in this pass of the kit rather than after another
  // step. Nothing runs while the input lock is held.
  void RunWorkOfWake(bool got, const guikit::Msg& msg);
  // Something waits to be drawn or a kit command to run.
  static bool IsRedrawPending();
  void RemoveMouseMessages();
  // A release thrown away with the mouse input of a lock: the button is up
  // all the same, so that the next press is a touch of its own (not one
  // without a release) and no hold is timed from the touch before.
  virtual void ReleaseDropped();
  // The kit's own blocking wait, with the services' sleep.
  bool KitBlockingWait(guikit::Msg& msg, uint32_t wait);
  bool Peek(guikit::Msg& msg);
  // The touch position system values follow presses and moves.
  void ReportTouchPosition(const CGUIEvent* event);
  // Event of the registered gesture message, or null.
  CGUIEvent* GestureEvent(const guikit::Msg& msg) const;

  std::shared_ptr<Wnd::Window> m_windowObject;
  MainLoopServices& m_services;
  MainLoopStep m_step;
  uint32_t m_lockStart = 0;
  uint32_t m_lockCount = 0;
  UINT m_gestureMessage;
};

}  // namespace Ux
