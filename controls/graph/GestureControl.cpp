/*
 * Turns touch gesture records into pinch and pan calls and ties the gesture state to the focus of
 * a control. The manager activates the listener, OnGestureEvent then compares each pinch record
 * with the previous one, and ResetGesture forgets that record. DoGesture wraps the kit's value in
 * an event so that it takes the same path.
 */
#include "controls/graph/GestureControl.h"

#include "platform/guikit/CGUIEvent.h"
#include "platform/guikit/CGUIObject.h"
#include "utility/FixedPoint.h"

namespace KPN {
namespace Controls {

GestureListener::GestureListener() : m_manager(&Touch::GestureManager::Instance()) {}

GestureListener::~GestureListener() {
  if (m_registered) m_manager->Unregister(this);
}

// A second call only changes the object; the listener is registered once.
void GestureListener::AttachGesture(CGUIObject* object) {
  m_object = object;
  if (!m_registered) m_manager->Register(this);
  m_registered = true;
}

void GestureListener::ResetGesture() {
  m_lastDistance = -1;
  m_lastX = -1;
  m_lastY = -1;
  m_inGesture = false;
  m_active = false;
  // Called last, so that the handler already sees the gesture as ended.
  OnGestureState(-1);
}

bool GestureListener::OnGestureEvent(const CGUIEvent& event) {
  const int type = event.GetType();
  if (type == ET_GESTURE && m_active) {
    const TouchGestureRecord* record = reinterpret_cast<const TouchGestureRecord*>(event.GetValue());
    if (!record) return false;
    if (record->kind == TouchGestureRecord::kPinch) {
      // The first pinch record only sets the reference; -1 means there is none yet.
      if (m_lastDistance == -1) {
        m_lastDistance = record->distance;
        m_lastX = record->x;
        m_lastY = record->y;
        return true;
      }
      // Fingers that meet give no factor; the pinch waits for the next
      // record with a distance.
      if (record->distance == 0) return true;
      // Spreading fingers give a factor below 1: from distance 100 to 200 it is 0.5, or 32768 in
      // 16.16.
      const float factor = record->distance == m_lastDistance
                               ? 1.0f
                               : static_cast<float>(m_lastDistance) / static_cast<float>(record->distance);
      // The difference is taken in 64 bits so that the subtraction cannot overflow.
      OnPinch(Utility::ToFixed16(record->x), Utility::ToFixed16(record->y), Utility::ToFixed16(factor),
              Utility::ToFixed16(static_cast<int>(int64_t(record->x) - m_lastX)),
              Utility::ToFixed16(static_cast<int>(int64_t(record->y) - m_lastY)));
      m_lastDistance = record->distance;
      m_lastX = record->x;
      m_lastY = record->y;
      // Set from the second pinch record on. A pan leaves it unset, so a pan alone swallows no
      // other events.
      m_inGesture = true;
      return true;
    }
    if (record->kind == TouchGestureRecord::kPan) {
      OnPan(Utility::ToFixed16(record->x), Utility::ToFixed16(record->y), record->direction,
            Utility::ToFixed16(record->amount));
      return true;
    }
    return false;
  }
  // During a pinch, drag moves and the button release still pass through as not taken.
  if (m_inGesture) return type != ET_MOUSEMOVE_DOWN && type != ET_LBUTTONUP;
  return false;
}

GestureControl::GestureControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* record)
    : ScreenControl(parent, owner, record, Control::TouchModeOf(record[Control::kTouchModeOffset]).operable,
                    Control::TouchModeOf(record[Control::kTouchModeOffset]).longClick,
                    Control::TouchModeOf(record[Control::kTouchModeOffset]).doubleClick) {
  SetFocussable(false);
  AttachGesture(this);
}

GestureControl::GestureControl(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect)
    : ScreenControl(parent, owner) {
  SetRelXYPos(rect.GetX1(), rect.GetY1());
  SetWidth(rect.GetWidth());
  SetHeight(rect.GetHeight());
  SetFocussable(false);
  AttachGesture(this);
}

void GestureControl::ResetGesture() {
  GestureListener::ResetGesture();
  SetFocussable(false);
}

void GestureControl::ActivateGesture() {
  GestureListener::ActivateGesture();
  // The control must be focussable before it asks for the focus; ResetGesture withdraws this
  // again.
  SetFocussable(true);
  RequestFocus();
}

eC_Bool GestureControl::DoGesture(intptr_t value) {
  CGUIEvent event(ET_GESTURE);
  event.SetValue(value);
  return OnGestureEvent(event);
}

}  // namespace Controls
}  // namespace KPN
