#include "render/ModelGUI.h"

#include "platform/guikit/GUIGesture.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/wince/LastError.h"

#include <string>

using namespace guikit;

namespace Ux {

ModelGUI::ModelGUI(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services)
    : ModelBase(window, services), m_gestures(*this, services), m_startupLoading(services.GetStartupLoading()) {
  if (!EnableGestures(m_window, TGF_GID_ALL, 1))
    m_services.Log(4, "ModelGUI", "enable gestures error: " + std::to_string(GetLastError()) + "\n");
}

bool ModelGUI::BlockingWait(Msg& msg, uint32_t wait) {
  if (wait <= 50) {
    if (wait >= 20) m_services.Sleep(10);
    return Peek(msg);
  }
  GUIMessageQueue& queue = GUIMessageQueue::Instance();
  if (!queue.SetTimer(m_window, kWaitTimerId, wait, nullptr)) return Peek(msg);
  if (!queue.WaitMessage(msg, INFINITE)) return Peek(msg);
  if (msg.hwnd && msg.hwnd != m_window && IsMouseMessage(msg.message)) {
    // Input of another window goes straight to it.
    queue.DispatchMessage(msg);
    return false;
  }
  return true;
}

bool ModelGUI::MouseMoveFilter(bool got, const Msg& msg) {
  if (!got) return false;
  if (msg.message == MSG_MOUSEMOVE) {
    const uint32_t now = m_services.GetMilliseconds();
    if (m_lastMove != 0 && now - m_lastMove <= 49) {
      m_services.Sleep(25);
      return false;
    }
    m_lastMove = now;
    return true;
  }
  if (msg.message > MSG_MOUSEMOVE && msg.message <= MSG_MOUSELAST) m_lastMove = 0;
  return true;
}

bool ModelGUI::WaitForMessage(Msg& msg, eC_UInt waitMs) {
  uint32_t wait = waitMs;
  if (!RunHousekeeping(wait, StepKind{true, 0, true})) return BlockingWait(msg, wait);
  // The kit chose its wait before the housekeeping ran: what the work
  // queue changed on screen (a value from the PLC) is drawn now, not after
  // the stored wait.
  bool got = BlockingWait(msg, IsRedrawPending() ? 0 : m_storedWait);
  RunWorkOfWake(got, msg);
  if (!got || msg.message == MSG_TIMER) {
    bool firstShown = m_step.CheckFirstScreen();
    if (m_startupLoading && !firstShown)
      m_storedWait = wait;
    else
      m_storedWait = m_services.ProcessNextLoad() ? 10 : wait;
  }
  return MouseMoveFilter(got, msg);
}

CGUIEvent* ModelGUI::CreateEventFromMessage(const Msg& msg) {
  if (CGUIEvent* gesture = GestureEvent(msg)) return gesture;
  // The runtime makes its own double clicks.
  if (msg.message == MSG_LBUTTONDOWN) ClearClickMemory();
  return CGUIInputWindows::CreateEventFromMessage(msg);
}

void ModelGUI::ReleaseDropped() {
  ModelBase::ReleaseDropped();
  m_gestures.ReleaseUnseen();
}

CGUIEvent* ModelGUI::GetEvent(eC_UInt waitMs) {
  CGUIEvent* event = FetchEvent(waitMs);
  if (event && m_services.IsBacklightOff()) {
    // The touch that wakes the display does nothing else.
    m_services.SwitchBacklightOn();
    delete event;
    return nullptr;
  }
  ReportTouchPosition(event);
  m_gestures.Filter(event);
  m_gestures.Synthesize(event);
  return event;
}

}  // namespace Ux
