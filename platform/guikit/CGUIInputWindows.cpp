/*
 * Turns window messages into kit events and adds two that depend on timing: double clicks and
 * holds. GetEvent runs FetchEvent, which shortens the wait while a left press is pending, waits
 * through WaitForMessage and passes the message to CreateEventFromMessage. A left press recorded
 * there is what later calls measure the hold against. The current medium is kept in an atomic
 * pointer shared between threads.
 */
#include "platform/guikit/CGUIInputWindows.h"

#include "platform/guikit/CGUI.h"
#include "platform/guikit/GUIMessageQueue.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace guikit;

namespace {
// Read by other threads that queue kit commands and wake the GUI window.
std::atomic<CGUIInputWindows*> g_current{nullptr};
}  // namespace

CGUIInputWindows* CGUIInputWindows::GetCurrent() { return g_current.load(); }
void CGUIInputWindows::SetCurrent(CGUIInputWindows* media) { g_current.store(media); }

CGUIInputWindows::CGUIInputWindows(HWND window) : m_window(window) {}

CGUIInputWindows::~CGUIInputWindows() {
  CGUIInputWindows* self = this;
  // Clears the pointer only if it still names this object, so a medium installed later stays
  // current.
  g_current.compare_exchange_strong(self, nullptr);
}

// Waits of up to 50 ms poll and never block on the queue. A longer one blocks without a limit of
// its own, so it needs the timer; if that cannot be set, the code peeks instead of risking an
// endless sleep.
bool CGUIInputWindows::KitWait(Msg& msg, eC_UInt waitMs) {
  GUIMessageQueue& queue = GUIMessageQueue::Instance();
  if (waitMs <= 50) {
    if (waitMs > 20) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return queue.PeekMessage(msg, nullptr, 0, 0, true);
  }
  // Timer 666 ends the blocking wait when the requested time has passed.
  if (!queue.SetTimer(m_window, kWaitTimerId, waitMs, nullptr) || !queue.WaitMessage(msg, INFINITE))
    return queue.PeekMessage(msg, nullptr, 0, 0, true);
  return true;
}

bool CGUIInputWindows::WaitForMessage(Msg& msg, eC_UInt waitMs) { return KitWait(msg, waitMs); }

CGUIEvent* CGUIInputWindows::CreateEventFromMessage(const Msg& msg) {
  const int x = PointX(msg.lParam), y = PointY(msg.lParam);
  const bool left = (msg.wParam & MK_LBUTTON) != 0, right = (msg.wParam & MK_RBUTTON) != 0;
  switch (msg.message) {
    case MSG_MOUSEMOVE:
      return new CGUIMouseEvent(left || right ? ET_MOUSEMOVE_DOWN : ET_MOUSEMOVE, 0, x, y, left, right);
    case MSG_LBUTTONDOWN: {
      uint32_t now = msg.time ? msg.time : GUIMessageQueue::GetTickCount();
      // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
      // 0x00000100 is 512 ms. A click time of 0 means that no earlier click is remembered.
      bool twice = m_clickTime != 0 && now - m_clickTime <= kDoubleClickTimeMs &&
                   std::abs(x - m_clickX) <= kDoubleClickDistance && std::abs(y - m_clickY) <= kDoubleClickDistance;
      m_leftPressed = true;
      m_holdSent = false;
      m_pressX = x;
      m_pressY = y;
      m_pressTime = now;
      if (twice) {
        // Forgetting the click keeps a third press from pairing with the second: presses at 1000,
        // 1300 and 1500 ms on one spot give down, double click, down.
        ClearClickMemory();
        return new CGUIMouseEvent(ET_LBUTTONDBLCLK, 0, x, y, true, right);
      }
      m_clickTime = now;
      m_clickX = x;
      m_clickY = y;
      return new CGUIMouseEvent(ET_LBUTTONDOWN, 0, x, y, true, right);
    }
    case MSG_LBUTTONUP: m_leftPressed = false; return new CGUIMouseEvent(ET_LBUTTONUP, 0, x, y, false, right);
    case MSG_RBUTTONDOWN: return new CGUIMouseEvent(ET_RBUTTONDOWN, 0, x, y, left, true);
    case MSG_RBUTTONUP: return new CGUIMouseEvent(ET_RBUTTONUP, 0, x, y, left, false);
    case MSG_KEYDOWN:
    case MSG_KEYUP: {
      CGUIEvent* e = new CGUIEvent(msg.message == MSG_KEYDOWN ? ET_KEYDOWN : ET_KEYUP);
      e->SetValue(static_cast<intptr_t>(msg.wParam));
      return e;
    }
    case MSG_CHAR: {
      CGUIEvent* e = new CGUIEvent(ET_CHAR);
      e->SetValue(static_cast<intptr_t>(msg.wParam));
      return e;
    }
    default: return nullptr;
  }
}

CGUIEvent* CGUIInputWindows::FetchEvent(eC_UInt waitMs) {
  uint32_t now = GUIMessageQueue::GetTickCount();
  // Never sleep past the moment a held press becomes a hold event.
  if (m_leftPressed && !m_holdSent) {
    uint32_t held = now - m_pressTime;
    // With 400 ms already held, a wait of 2000 ms is cut to 600.
    eC_UInt left = held >= kHoldTimeMs ? 0 : kHoldTimeMs - held;
    if (left < waitMs) waitMs = left;
  }
  Msg msg;
  if (WaitForMessage(msg, waitMs)) {
    // The quit message ends the kit's main loop.
    if (msg.message == MSG_QUIT) {
      if (CGUI* gui = CGUI::Instance()) gui->Quit();
      return nullptr;
    }
    CGUIEvent* event = CreateEventFromMessage(msg);
    // Messages without a kit event go to the window's handler. The caller then gets null, possibly
    // before its time has passed.
    if (!event && msg.message != MSG_NULL) GUIMessageQueue::Instance().DispatchMessage(msg);
    return event;
  }
  now = GUIMessageQueue::GetTickCount();
  if (m_leftPressed && !m_holdSent && now - m_pressTime >= kHoldTimeMs) {
    // Set so that one press gives one hold event; the next left press clears it.
    m_holdSent = true;
    // Reports where the press began, not where the pointer is now.
    return new CGUIMouseEvent(ET_LBUTTONHOLD, 0, m_pressX, m_pressY, true, false);
  }
  return nullptr;
}

CGUIEvent* CGUIInputWindows::GetEvent(eC_UInt waitMs) { return FetchEvent(waitMs); }
