/*
 * Filter records where and when the touch went down, moved and ended, and Synthesize compares
 * those notes with the clock, so Filter has to see an event before Synthesize does. The kit's own
 * hold and double-click events are deleted in Filter, which leaves the decision on both gestures
 * to Synthesize. Synthesize may replace the fetched event or fill an empty slot with a new one.
 * Both work on the caller's pointer itself, so a copy of it taken before either call may dangle
 * afterwards.
 */
#include "render/GestureRecognizer.h"

#include <cstdlib>
#include <string>

namespace Ux {

GestureRecognizer::GestureRecognizer(CGUIInputWindows& kit, MainLoopServices& services)
    : m_kit(kit), m_services(services) {
  m_doubleClickTime = services.GetGestureRepeatTime();
  m_holdTime = services.GetGestureHoldTime();
}

void GestureRecognizer::Replace(CGUIEvent*& event, int type) {
  // The old event may be null, in which case an event is created where none was fetched. The new
  // one carries the last position that Filter recorded.
  delete event;
  event = new CGUIMouseEvent(type, 0, m_x, m_y, true, false);
}

void GestureRecognizer::LogTouch(const char* what, int x, int y) {
  m_services.Log(5, "ModelGUI", std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y) + "\n");
}

void GestureRecognizer::Filter(CGUIEvent*& event) {
  if (!event) return;
  const uint32_t now = m_services.GetMilliseconds();
  const CGUIMouseEvent* mouse = event->IsMouseEvent() ? static_cast<const CGUIMouseEvent*>(event) : nullptr;
  bool activity = false;
  switch (event->GetType()) {
    case ET_KEYDOWN:
    case ET_KEYUP: activity = true; break;
    case ET_MOUSEMOVE_DOWN:
    case ET_MOUSEMOVE:
      if (mouse) m_x = mouse->GetX(), m_y = mouse->GetY();
      activity = event->GetType() == ET_MOUSEMOVE_DOWN;
      break;
    case ET_LBUTTONUP:
      // Zero means that no press is waiting for its release, so the next press is not logged as
      // one without a release.
      m_lastDown = 0;
      // A hold clears m_pressed when it fires, to keep its release from counting as the first
      // click of a double click.
      if (m_pressed) m_clickDone = true;
      m_holdFired = false;
      m_releaseX = m_kit.PressX();
      m_releaseY = m_kit.PressY();
      if (mouse) LogTouch("release", mouse->GetX(), mouse->GetY());
      activity = true;
      break;
    case ET_LBUTTONDOWN:
      if (mouse) m_x = mouse->GetX(), m_y = mouse->GetY();
      // With a limit of 500 and a first press at 1000, a press at 1600 is too late and starts
      // over, while one at 1300 keeps 1000 as its start and can become a double click.
      if (m_clickDone && now - m_pressStart > m_doubleClickTime) m_clickDone = m_pressed = false;
      if (!m_pressed) m_pressStart = now;
      // A hold is this touch's own: a touch soon after a click keeps the
      // first touch's start for the double click only. A down is always a
      // new touch (also one whose earlier touch's release never came).
      m_holdStart = now;
      m_pressed = true;
      m_kit.LeftButtonPressed() = true;
      activity = true;
      break;
    case ET_LBUTTONDBLCLK:
      delete event;
      event = nullptr;
      m_kit.LeftButtonPressed() = true;
      if (!m_pressed) m_pressStart = now;
      m_holdStart = now;
      break;
    case ET_LBUTTONHOLD:
      delete event;
      event = nullptr;
      m_pressed = true;
      m_kit.LeftButtonPressed() = true;
      break;
    default: break;
  }
  if (activity) m_services.UserActivity();
}

// Forgets the touch without counting it as a click, so the next press starts a new double-click
// period.
void GestureRecognizer::ReleaseUnseen() {
  m_lastDown = 0;
  m_holdFired = false;
  m_clickDone = false;
  m_pressed = false;
}

void GestureRecognizer::Synthesize(CGUIEvent*& event) {
  if (!m_kit.LeftButtonPressed()) return;
  const uint32_t now = m_services.GetMilliseconds();
  // Read before Replace can delete the event.
  const bool press = event && event->GetType() == ET_LBUTTONDOWN;
  bool produced = false;
  // The unsigned difference stays right when the millisecond counter wraps. The flag is set even
  // if the touch has moved too far, so a drag that returns to its start gives no late hold.
  if (!m_holdFired && now - m_holdStart >= m_holdTime) {
    m_holdFired = true;
    m_clickDone = false;
    m_pressed = false;
    if (std::abs(m_x - m_kit.PressX()) < 20 && std::abs(m_y - m_kit.PressY()) < 20) {
      Replace(event, ET_LBUTTONHOLD);
      produced = true;
      LogTouch(press ? "press taken as a hold" : "hold", m_x, m_y);
    }
  }
  if (!produced && m_clickDone) {
    const uint32_t d = now - m_pressStart;
    // At exactly m_doubleClickTime Filter still keeps the click but this test fails, so the press
    // goes on as an ordinary one.
    if (d > 0 && d < m_doubleClickTime && std::abs(m_releaseX - m_kit.PressX()) < 20 &&
        std::abs(m_releaseY - m_kit.PressY()) < 20) {
      Replace(event, ET_LBUTTONDBLCLK);
      produced = true;
      LogTouch("double click", m_x, m_y);
    } else if (press) {
      LogTouch("press after a click", m_x, m_y);
    }
    m_clickDone = false;
    m_pressed = false;
    m_releaseX = m_releaseY = 0;
    return;
  }
  if (!produced && event && event->GetType() == ET_LBUTTONDOWN) {
    const uint32_t diff = now - m_lastDown;
    m_services.Log(4, "ModelGUI", "diff" + std::to_string(diff) + "\n");
    m_lastDownWithoutRelease = m_lastDown != 0 && diff <= m_doubleClickTime;
    m_lastDown = now;
    // A second down without a release between: the release went
    // astray (a touch released while the input was locked), but the
    // touch is real; dropping it would lose a press on a key.
    LogTouch(m_lastDownWithoutRelease ? "press without a release before it" : "press", m_x, m_y);
  }
}

}  // namespace Ux
