/*
 * Turns platform gesture messages into the sink's current gesture record and posts a registered
 * message that points listeners to it. OnGesture sorts by gesture id: accepted pans and scrolls
 * fill the record first, and only then does Notify mark the gesture active and post. What no
 * branch takes ends an active gesture and goes on to the default window procedure. OnTouchLock
 * uses none of this state and drives only the target passed in.
 */
#include "screen/TouchGestureHandler.h"

#include "device/GestureManager.h"

#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"
#include "platform/wince/LastError.h"

namespace Wnd {

const char* const TouchGestureHandler::kTouchLockMessageName =
    "WM_TOUCHLOCK_EVENT{FC6463E7-088A-41d0-B33A-126C6029DAB2}";
const char* const TouchGestureHandler::kGestureMessageName = "TouchGestureMessage";

TouchGestureHandler::TouchGestureHandler(GestureSink* gestures) : m_gestures(gestures) {
  if (m_gestures) m_gestures->SetGestureActive(false);
}

void TouchGestureHandler::Notify(HWND window, const GestureInfo& info) {
  if (!m_gestures) return;
  m_gestures->SetGestureActive(true, eC_FromInt(info.x), eC_FromInt(info.y));
  guikit::GUIMessageQueue& queue = guikit::GUIMessageQueue::Instance();
  // The event carries the gesture's record, which the listeners read.
  queue.PostMessage(window, queue.RegisterWindowMessage(kGestureMessageName), 0,
                    reinterpret_cast<LPARAM>(&m_gestures->Current()));
}

LRESULT TouchGestureHandler::OnGesture(HWND window, WPARAM wParam, LPARAM lParam) {
  const GestureInfo* info = reinterpret_cast<const GestureInfo*>(lParam);
  if (!info) return static_cast<LRESULT>(ERROR_INVALID_PARAMETER);
  const uint32_t upper = static_cast<uint32_t>(info->arguments >> 32);
  const uint32_t lower = static_cast<uint32_t>(info->arguments);
  if (info->id == GID_DIRECTMANIPULATION && lower != 0) {
    // Only marks the area on the window; nothing for the runtime.
    return 0;
  }
  // Inertia pans and pans with a zero upper half fall through to the end of the method, where they
  // finish an active gesture. An upper half of 10 gives a distance of 5.
  if (info->id == GID_PAN && upper != 0 && !(info->flags & guikit::GF_INERTIA) && m_gestures) {
    GestureSink::Gesture& g = m_gestures->Current();
    g.kind = 1;
    g.x = info->x;
    g.y = info->y;
    g.distance = static_cast<int32_t>(upper) >> 1;
    Notify(window, *info);
    return 0;
  }
  if (info->id == GID_SCROLL && m_gestures) {
    GestureSink::Gesture& g = m_gestures->Current();
    g.kind = 2;
    g.x = info->x;
    g.y = info->y;
    // An upper half of 0x0002FFFD gives direction 2 and amount -3. A direction outside 1 to 4 is
    // stored as 0.
    const int direction = static_cast<int>((upper >> 16) & 0xF);
    g.direction = direction >= 1 && direction <= 4 ? direction : 0;
    g.amount = static_cast<int16_t>(upper & 0xFFFF);
    Notify(window, *info);
    // The scroll views under the gesture turn or move by it.
    if (const int kind = SwipeKind(g.direction)) {
      // The sign is dropped because the kind already carries the direction: -3 steps move 360
      // pixels. A count of zero still moves one step, 120 pixels.
      const int steps = g.amount < 0 ? -g.amount : g.amount;
      m_gestures->Swipe(kind, eC_FromInt((steps != 0 ? steps : 1) * kPixelsPerStep));
    }
    return 0;
  }
  // The whole screen is invalidated only on the change from active to inactive, so further
  // unhandled messages cause no more redraws.
  if (m_gestures && m_gestures->IsGestureActive()) {
    m_gestures->SetGestureActive(false);
    if (CGfxWrap* gfx = CGfxWrap::Instance())
      gfx->InvalidateRect(0, 0, eC_FromInt(static_cast<int>(gfx->GetPhysicalScreenWidth())),
                          eC_FromInt(static_cast<int>(gfx->GetPhysicalScreenHeight())));
  }
  return guikit::GUIWindowTable::Instance().DefWindowProc(window, guikit::MSG_GESTURE, wParam, lParam);
}

int TouchGestureHandler::SwipeKind(int direction) { return KPN::Touch::GestureManager::SwipeKindOf(direction); }

namespace {

// The codes of a touch-lock message (bits 8 to 15 of its wParam).
enum TouchLockCode : WPARAM { kTouchUnlock = 3, kTouchLockEx = 4, kTouchLock = 5 };

}  // namespace

void TouchGestureHandler::OnTouchLock(TouchLockTarget* target, WPARAM wParam) {
  if (!target) return;
  // A wParam of 0x0500 gives code 5 and sets the plain lock. Unlocking clears both locks,
  // whichever was set; unknown codes change nothing.
  switch ((wParam >> 8) & 0xFF) {
    case kTouchLock: target->SetTouchLock(true); break;
    case kTouchLockEx: target->SetTouchLockEx(true); break;
    case kTouchUnlock:
      target->SetTouchLock(false);
      target->SetTouchLockEx(false);
      break;
    default: break;
  }
}

}  // namespace Wnd
