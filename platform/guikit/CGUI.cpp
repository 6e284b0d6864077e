/*
 * Runs the kit's event loop and routes input and painting through the object tree. Each step takes
 * at most one event, whose handlers may change objects or queue commands, then runs commands and
 * timers and paints what was invalidated. Input starts at the pressed or focused object and climbs
 * through its parents until a handler accepts it. Focus, pressed object, modal stack and pop-up
 * list are plain pointers that all these paths share, so ObjectDeleted has to be told before an
 * object goes.
 */
#include "platform/guikit/CGUI.h"

#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGUIInputWindows.h"
#include "platform/guikit/CGUITimer.h"
#include "platform/guikit/CGfxWrap.h"

#include <algorithm>
#include <memory>

namespace {
CGUI* g_gui = nullptr;
}

CGUI::CGUI(const eC_Value& x, const eC_Value& y, const eC_Value& width, const eC_Value& height, ObjectHandle_t id)
    : CGUICompositeObject(nullptr, x, y, width, height, id) {
  g_gui = this;
}

CGUI::~CGUI() {
  // Children go first, while the root can still clear its pointers.
  RemoveAllObjects();
  // A root built later has taken over the pointer, and the end of an earlier one must not clear
  // it.
  if (g_gui == this) g_gui = nullptr;
}

CGUI* CGUI::Instance() { return g_gui; }

bool CGUI::RunOnce() {
  m_running = true;
  CGfxWrap* gfx = CGfxWrap::Instance();
  CGUICommandHandler& commands = CGUICommandHandler::Instance();
  CGUITimer& timer = CGUITimer::Instance();

  // The input medium gets the time to the next timer callback as its wait, or 0 when painting or
  // commands are pending, so that neither sits out an idle wait.
  eC_UInt wait = timer.GetTimeToNextCallback();
  if ((gfx && gfx->IsInvalidated()) || commands.HasPendingCommands()) wait = 0;

  CGUIInputMedia* input = m_input ? m_input : CGUIInputWindows::GetCurrent();
  if (input) {
    std::unique_ptr<CGUIEvent> event(input->GetEvent(wait));
    if (event) HandleEvent(*event);
  }
  // Commands queued by the event's handlers run in this same step, and what commands and timers
  // invalidate is painted by the Redraw below.
  commands.Process();
  timer.Process();
  Redraw();
  return !m_quit;
}

void CGUI::Run() {
  while (RunOnce()) {
  }
}

bool CGUI::Redraw() {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx) return false;
  bool drawn = gfx->Refresh([this](const CGUIRect& area) { DrawObject(this, area); });
  if (drawn && m_frameHook) m_frameHook();
  return drawn;
}

void CGUI::InvalidateAll() {
  if (CGfxWrap* gfx = CGfxWrap::Instance()) gfx->InvalidateRect(GetAbsRect());
}

void CGUI::DrawDetached(CGUIObject* object) {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!object || !gfx) return;
  struct Restore {
    CGfxWrap* gfx;
    CGUIRect clip;
    ~Restore() { gfx->SetCliprect(clip); }
  } restore{gfx, gfx->GetCliprect()};
  // Goes past the visibility test of DrawObject for this object only; its children are still
  // tested.
  DrawShown(object, object->GetAbsRect());
}

void CGUI::DrawObject(CGUIObject* object, const CGUIRect& clip) {
  if (!object->IsInvisible()) DrawShown(object, clip);
}

void CGUI::DrawShown(CGUIObject* object, const CGUIRect& clip) {
  // The clip only shrinks on the way down: a child from x 80 to 130 under a clip ending at 100 is
  // drawn from 80 to 100. An object with nothing left is skipped together with its children.
  CGUIRect area = object->GetAbsRect().Intersect(clip);
  if (!area.IsComprehensive()) return;
  CGfxWrap* gfx = CGfxWrap::Instance();
  // Restored on the way out, also when a draw throws.
  struct Drawn {
    CGUI& gui;
    const CGUIObject* object;
    CGUIRect area;
    ~Drawn() {
      gui.m_drawnObject = object;
      gui.m_drawnArea = area;
    }
  } outer{*this, m_drawnObject, m_drawnArea};
  m_drawnObject = object;
  m_drawnArea = area;
  gfx->SetCliprect(area);
  object->DoDraw();
  if (object->IsCompositeObject()) {
    CGUICompositeObject* composite = static_cast<CGUICompositeObject*>(object);
    // Children may change the list while drawing; walk by index.
    for (unsigned i = 0; i < composite->GetNumberOfChildren(); ++i) DrawObject(composite->GetChild(i), area);
    // A drawn child leaves its own clip set, so the object's clip is set again; otherwise
    // DoPostDraw would paint inside the last child's area.
    m_drawnObject = object;
    m_drawnArea = area;
    gfx->SetCliprect(area);
  }
  object->DoPostDraw();
}

bool CGUI::KeepsInvalidationWhileDrawing(const CGUIObject* object, CGUIRect& rect) const {
  if (!m_drawnObject || !object) return true;
  const CGUIObject* top = object;
  bool withinDrawn = false;
  for (const CGUIObject* o = object; o; o = o->GetParent()) {
    if (o == m_drawnObject) withinDrawn = true;
    top = o;
  }
  // The parent chain of an object outside the tree does not end at this root.
  if (top != this) return false;
  if (!withinDrawn) return true;
  // What the drawn object's ancestors clip away never shows.
  for (const CGUIObject* o = m_drawnObject; o; o = o->GetParent()) rect = rect.Intersect(o->GetAbsRect());
  if (!rect.IsComprehensive()) return false;
  // Dropped only if the drawn area covers all that is left of rect: with an area from x 0 to 50, a
  // rect from 20 to 40 is dropped, while one from 20 to 80 is kept whole.
  return !(rect.Intersect(m_drawnArea) == rect);
}

CGUIObject* CGUI::GetObjectAt(const eC_Value& absX, const eC_Value& absY) {
  // The pop-up registered last is asked first.
  for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it) {
    CGUIObject* popup = *it;
    if (!popup->IsVisibleOnScreen()) continue;
    if (popup->IsCompositeObject()) {
      if (CGUIObject* hit = static_cast<CGUICompositeObject*>(popup)->GetObjectAt(absX, absY)) return hit;
    } else if (popup->IsHitTestable() && popup->IsPointInside(absX, absY)) {
      return popup;
    }
  }
  // With a modal object set, its own hit test decides alone, so a point beside it never reaches
  // the tree behind.
  if (CGUICompositeObject* modal = GetModal()) return modal->GetObjectAt(absX, absY);
  return CGUICompositeObject::GetObjectAt(absX, absY);
}

bool CGUI::Deliver(CGUIObject* start, const std::function<bool(CGUIObject*)>& handler) {
  // A blocked start object ends the delivery at once; its parents are not asked either.
  if (!start || start->IsInputBlocked()) return false;
  for (CGUIObject* o = start; o; o = o->GetParent())
    if (handler(o)) return true;
  return false;
}

bool CGUI::SetFocus(CGUIObject* object) {
  // Null passes this test and clears the focus.
  if (object && (!object->IsFocussable() || !object->IsVisibleOnScreen() || object->IsInputBlocked())) return false;
  if (object == m_focus) return true;
  CGUIObject* previous = m_focus;
  // Switched before the calls below, so a FocusLost handler that asks for the focus already sees
  // the new object.
  m_focus = object;
  if (previous) {
    previous->FocusLost();
    previous->InvalidateArea();
  }
  if (object) {
    object->FocusGained();
    object->InvalidateArea();
  }
  return true;
}

void CGUI::PressAt(const eC_Value& x, const eC_Value& y, bool doubleClick) {
  // A press outside every pop-up tells them first (they may close).
  if (!m_popups.empty()) {
    CGUIObject* hit = GetObjectAt(x, y);
    // Handlers may unregister pop-ups, so the loop walks a copy and skips those that an earlier
    // handler has removed.
    std::vector<CGUIObject*> popups = m_popups;
    for (CGUIObject* popup : popups) {
      if (!IsPopup(popup)) continue;
      bool inside =
          hit == popup || (popup->IsCompositeObject() && static_cast<CGUICompositeObject*>(popup)->IsAncestorOf(hit));
      if (!inside) popup->DoPopupOutsideClick();
    }
  }
  // Tested again, because a pop-up that closed above may have uncovered another object.
  m_pressed = GetObjectAt(x, y);
  m_dragging = false;
  m_clickConsumed = false;
  m_lastX = x;
  m_lastY = y;
  if (!m_pressed) return;
  if (m_pressed->IsInputBlocked() && m_refusedPressHook) m_refusedPressHook(m_pressed);
  // The nearest focussable object, from the pressed one upwards, is offered the focus. The search
  // ends there even if SetFocus refuses, and the old focus then stays.
  for (CGUIObject* o = m_pressed; o; o = o->GetParent()) {
    if (o->IsFocussable()) {
      SetFocus(o);
      break;
    }
  }
  // A double click that no handler accepts goes on as an ordinary press.
  if (doubleClick && Deliver(m_pressed, [&](CGUIObject* o) { return o->DoDoubleClick(x, y); })) {
    m_clickConsumed = true;
    return;
  }
  Deliver(m_pressed, [&](CGUIObject* o) { return o->DoButtonDown(x, y); });
}

void CGUI::HandleEvent(const CGUIEvent& event) {
  if (event.IsMouseEvent()) {
    const CGUIMouseEvent& mouse = static_cast<const CGUIMouseEvent&>(event);
    const eC_Value x = eC_FromInt(mouse.GetX()), y = eC_FromInt(mouse.GetY());
    switch (event.GetType()) {
      case ET_LBUTTONDOWN: PressAt(x, y, false); return;
      case ET_LBUTTONDBLCLK: PressAt(x, y, true); return;
      case ET_MOUSEMOVE_DOWN:
        // Handlers get the distance since the last position, not since the press: a press at (10,
        // 10) followed by moves to (14, 10) and (15, 12) gives (4, 0), then (1, 2). A move event
        // without a change of position does not start a drag.
        if (m_pressed && (x != m_lastX || y != m_lastY)) {
          eC_Value dx = x - m_lastX, dy = y - m_lastY;
          m_lastX = x;
          m_lastY = y;
          m_dragging = true;
          Deliver(m_pressed, [&](CGUIObject* o) { return o->DoDrag(dx, dy, x, y); });
        }
        return;
      case ET_LBUTTONHOLD:
        if (m_pressed && Deliver(m_pressed, [&](CGUIObject* o) { return o->DoLongClick(x, y); }))
          m_clickConsumed = true;
        return;
      case ET_LBUTTONUP: {
        // Exactly one of click and button-up per release: a release over
        // the pressed object is its click, anywhere else its button-up.
        CGUIObject* pressed = m_pressed;
        if (!pressed) return;
        // The drag ends before the release is judged, so a drag released over the pressed object
        // gets DoDragEnd and then DoClick.
        if (m_dragging) Deliver(pressed, [&](CGUIObject* o) { return o->DoDragEnd(x, y); });
        // The handlers may have deleted the object.
        if (m_pressed != pressed) return;
        CGUIObject* hit = GetObjectAt(x, y);
        bool over = hit == pressed ||
                    (pressed->IsCompositeObject() && static_cast<CGUICompositeObject*>(pressed)->IsAncestorOf(hit));
        // Cleared before the last delivery, so the click or button-up handler already finds no
        // object pressed.
        m_pressed = nullptr;
        m_dragging = false;
        if (over)
          Deliver(pressed, [&](CGUIObject* o) { return o->DoClick(x, y); });
        else
          Deliver(pressed, [&](CGUIObject* o) { return o->DoButtonUp(x, y); });
        return;
      }
      default: return;
    }
  }
  switch (event.GetType()) {
    case ET_KEYDOWN:
      Deliver(m_focus,
              [&](CGUIObject* o) { return o->DoKeyDown(static_cast<int>(event.GetValue()), event.GetModifiers()); });
      return;
    case ET_CHAR:
      Deliver(m_focus, [&](CGUIObject* o) { return o->DoChar(static_cast<char32_t>(event.GetValue())); });
      return;
    case ET_GESTURE:
      // A gesture with nothing pressed goes to the root itself.
      Deliver(m_pressed ? m_pressed : this, [&](CGUIObject* o) { return o->DoGesture(event.GetValue()); });
      return;
    default: return;
  }
}

void CGUI::PushModal(CGUICompositeObject* object) {
  if (object) m_modal.push_back(object);
}

void CGUI::PopModal(CGUICompositeObject* object) {
  // Removes the object wherever it stands in the stack, not just at the top; the last one
  // remaining is then the active modal object.
  m_modal.erase(std::remove(m_modal.begin(), m_modal.end(), object), m_modal.end());
}

void CGUI::RegisterPopup(CGUIObject* popup) {
  if (popup && !IsPopup(popup)) m_popups.push_back(popup);
}

void CGUI::UnregisterPopup(CGUIObject* popup) {
  m_popups.erase(std::remove(m_popups.begin(), m_popups.end(), popup), m_popups.end());
}

bool CGUI::IsPopup(const CGUIObject* object) const {
  return std::find(m_popups.begin(), m_popups.end(), object) != m_popups.end();
}

void CGUI::ObjectDeleted(const CGUIObject* object) {
  // Only the pointers are dropped; an object on its way out gets no FocusLost call.
  if (m_focus == object) m_focus = nullptr;
  if (m_pressed == object) m_pressed = nullptr;
  m_modal.erase(std::remove(m_modal.begin(), m_modal.end(), object), m_modal.end());
  m_popups.erase(std::remove(m_popups.begin(), m_popups.end(), object), m_popups.end());
}

void CGUI::ReleasePressedObject(const CGUIObject* object) {
  if (!object || m_pressed != object) return;
  m_pressed = nullptr;
  m_dragging = false;
}

void CGUI::ObjectHidden(const CGUIObject* object) {
  auto within = [object](const CGUIObject* o) {
    for (; o; o = o->GetParent())
      if (o == object) return true;
    return false;
  };
  // Hiding an object also affects its descendants. The focus is given up through SetFocus, so its
  // holder hears FocusLost, while the pressed object is dropped without a call.
  if (within(m_focus)) SetFocus(nullptr);
  if (within(m_pressed)) m_pressed = nullptr;
}
