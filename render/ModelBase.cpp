/*
 * Carries the part of a model's step that lies around its wait. A derived WaitForMessage() first
 * runs the housekeeping, then blocks, then runs work whose post ended the wait. The lock count
 * ties the parts together: while it is above zero, mouse messages are discarded and neither the
 * tickers nor the work queue run.
 */
#include "render/ModelBase.h"

#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"
#include "render/Window.h"
#include "utility/WorkQueue.h"

using namespace guikit;

namespace Ux {

// The window is dereferenced here and so must not be null; the shared pointer then keeps it alive
// as long as the model.
ModelBase::ModelBase(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services)
    : CGUIInputWindows(window->GetHandle()),
      m_windowObject(window),
      m_services(services),
      m_step(window->GetHandle(), services),
      m_gestureMessage(GUIMessageQueue::Instance().RegisterWindowMessage("TouchGestureMessage")) {
  // The first model becomes the kit's input medium.
  if (!CGUIInputWindows::GetCurrent()) CGUIInputWindows::SetCurrent(this);
}

ModelBase::~ModelBase() {
  // Another model may be the current medium by now, and that one must stay registered.
  if (CGUIInputWindows::GetCurrent() == this) CGUIInputWindows::SetCurrent(nullptr);
  m_windowObject.reset();
}

void ModelBase::Lock() {
  // Only the outermost lock takes the time; nested ones just count.
  if (m_lockCount == 0) m_lockStart = m_services.GetTickCount();
  ++m_lockCount;
  GUIWindowTable::Instance().EnableWindow(m_window, false);
}

void ModelBase::Unlock() {
  if (m_lockCount != 0) {
    GUIWindowTable::Instance().EnableWindow(m_window, true);
    GUIWindowTable::Instance().SetFocus(m_window);
    if (m_lockCount == 1 && m_lockStart != 0) {
      // Clicks made while locked must not act once unlocked.
      // Message times come from the queue's clock.
      const uint32_t now = GUIMessageQueue::GetTickCount();
      GUIMessageQueue& queue = GUIMessageQueue::Instance();
      Msg msg;
      // The first peek leaves the message queued, so one made at or after the unlock survives. The
      // signed difference holds across a clock wrap: time 990 against now 1000 gives -10 and is
      // dropped, time 1000 gives 0 and ends the loop.
      while (queue.PeekMessage(msg, m_window, MSG_MOUSEFIRST, MSG_MOUSELAST, false) &&
             static_cast<int32_t>(msg.time - now) < 0) {
        queue.PeekMessage(msg, m_window, MSG_MOUSEFIRST, MSG_MOUSELAST, true);
        if (msg.message == MSG_LBUTTONUP) ReleaseDropped();
      }
      m_lockStart = 0;
    }
    --m_lockCount;
  }
}

// The wait is both input and output: the caller must block with the value left here, also when the
// result is false.
bool ModelBase::RunHousekeeping(uint32_t& wait, const StepKind& kind) {
  bool powerFailure = false;
  if (kind.powerPoll && m_services.QueryPowerFailure(powerFailure) && powerFailure) m_services.PowerFailureShutdown();
  // A short wait with nothing queued would otherwise let the loop spin without giving up the
  // processor.
  if (wait < 50 && !HasWindowMessage()) m_services.Sleep(1);
  wait = m_step.RunPeriodicService(wait);
  if (kind.waitCap != 0 && wait > kind.waitCap) wait = kind.waitCap;
  if (m_lockCount != 0) {
    RemoveMouseMessages();
    return false;
  }
  m_step.OneSecondTick();
  if (kind.tenSecondTick) m_step.TenSecondTick();
  m_services.ProcessGuiRequests();
  m_services.ProcessPendingWork();
  return true;
}

void ModelBase::RunWorkOfWake(bool got, const Msg& msg) {
  // The message is read only when one was got; the timer that merely limits a wait has another id
  // and runs nothing here.
  if (!got || msg.message != MSG_TIMER || msg.wParam != KPN::Utility::WorkQueue::kWakeTimerId) return;
  // A work item of this step may have taken the input lock (a screen
  // change that runs a transition): the queue then waits for the unlock.
  if (m_lockCount != 0) return;
  m_services.ProcessPendingWork();
}

bool ModelBase::IsRedrawPending() {
  const CGfxWrap* gfx = CGfxWrap::Instance();
  return (gfx && gfx->IsInvalidated()) || CGUICommandHandler::Instance().HasPendingCommands();
}

bool ModelBase::HasWindowMessage() {
  Msg msg;
  return GUIMessageQueue::Instance().PeekMessage(msg, m_window, 0, 0, false);
}

void ModelBase::RemoveMouseMessages() {
  Msg msg;
  while (GUIMessageQueue::Instance().PeekMessage(msg, m_window, MSG_MOUSEFIRST, MSG_MOUSELAST, true))
    if (msg.message == MSG_LBUTTONUP) ReleaseDropped();
}

void ModelBase::ReleaseDropped() { LeftButtonPressed() = false; }

bool ModelBase::Peek(Msg& msg) { return GUIMessageQueue::Instance().PeekMessage(msg, nullptr, 0, 0, true); }

// Waits up to 20 ms only peek, 21 to 50 sleep 10 ms and then peek, and longer ones block until a
// message comes.
bool ModelBase::KitBlockingWait(Msg& msg, uint32_t wait) {
  if (wait <= 50) {
    if (wait > 20) m_services.Sleep(10);
    return Peek(msg);
  }
  GUIMessageQueue& queue = GUIMessageQueue::Instance();
  // The wait itself has no limit; the timer's message is what ends it. Without a timer it might
  // never return, hence the fall back to a peek.
  if (!queue.SetTimer(m_window, kWaitTimerId, wait, nullptr) || !queue.WaitMessage(msg, INFINITE)) return Peek(msg);
  return true;
}

void ModelBase::ReportTouchPosition(const CGUIEvent* event) {
  if (!event || !event->IsMouseEvent()) return;
  const int type = event->GetType();
  // The range test relies on the order of the event type values between wheel and hold.
  if (type != ET_MOUSEMOVE_DOWN && (type < ET_MOUSEWHEEL || type > ET_LBUTTONHOLD)) return;
  const CGUIMouseEvent* mouse = static_cast<const CGUIMouseEvent*>(event);
  if (type == ET_LBUTTONUP || type == ET_RBUTTONUP)
    m_services.SetTouchPosition(-1, -1);
  else
    m_services.SetTouchPosition(mouse->GetX(), mouse->GetY());
}

// The caller takes over the new event; null tells it to go on with the kit's own translation.
CGUIEvent* ModelBase::GestureEvent(const Msg& msg) const {
  if (msg.message != m_gestureMessage) return nullptr;
  CGUIEvent* event = new CGUIEvent(ET_GESTURE);
  event->SetValue(msg.lParam);
  return event;
}

}  // namespace Ux
