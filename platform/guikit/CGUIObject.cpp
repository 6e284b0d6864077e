/*
 * Implements the common part of the kit's objects: position, flags, focus and redraw requests.
 * Setters compare first and then call InvalidateArea, which turns the object's absolute rectangle
 * into a redraw request. Absolute positions, visibility and blocked input are worked out by
 * walking up the parents at each call, so a change in a container reaches its descendants without
 * being copied to them.
 */
#include "platform/guikit/CGUIObject.h"

#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGfxWrap.h"

CGUIObject::CGUIObject(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                       const eC_Value& height, ObjectHandle_t id)
    : m_parent(nullptr), m_x(x), m_y(y), m_width(width), m_height(height), m_id(id) {
  // Runs before the derived part exists, so a virtual call made from here reaches this class's
  // version.
  if (parent) parent->AddObject(this);
}

CGUIObject::~CGUIObject() {
  // Tells the GUI while the parent link is still in place; only then does the object leave its
  // parent.
  if (CGUI* gui = CGUI::Instance()) gui->ObjectDeleted(this);
  if (m_parent) m_parent->RemoveObject(this);
}

// These defaults decline the event, so an object handles just what its class overrides.
eC_Bool CGUIObject::DoClick(const eC_Value&, const eC_Value&) { return false; }
eC_Bool CGUIObject::DoLongClick(const eC_Value&, const eC_Value&) { return false; }
eC_Bool CGUIObject::DoDoubleClick(const eC_Value&, const eC_Value&) { return false; }
eC_Bool CGUIObject::DoButtonDown(const eC_Value&, const eC_Value&) { return false; }
eC_Bool CGUIObject::DoButtonUp(const eC_Value&, const eC_Value&) { return false; }
eC_Bool CGUIObject::DoDrag(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) { return false; }
eC_Bool CGUIObject::DoDragEnd(const eC_Value&, const eC_Value&) { return false; }
eC_Bool CGUIObject::DoScale(const eC_Value&, const eC_Value&, const eC_Value&) { return false; }
eC_Bool CGUIObject::DoKeyDown(int, uint32_t) { return false; }
eC_Bool CGUIObject::DoChar(char32_t) { return false; }
eC_Bool CGUIObject::DoGesture(intptr_t) { return false; }
eC_Bool CGUIObject::DoDraw() { return true; }
eC_Bool CGUIObject::DoPostDraw() { return true; }

namespace {

// An absolute position stays at the end of the range instead of wrapping:
// positions come from project files, which may place an item at the edge of
// the 16-bit range inside a container that stands there too.
eC_Value AddSaturated(eC_Value a, eC_Value b) {
  // Summed in 64 bits: 32767 pixels plus 1 pixel is 2147483648 in 16.16, one more than the type
  // holds, and becomes 2147483647 instead of a large negative position.
  const int64_t sum = int64_t(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<eC_Value>(sum);
}

}  // namespace

// The limit applies at each level, so a negative offset further down counts from the limited
// value.
eC_Value CGUIObject::GetAbsXPos() const { return m_parent ? AddSaturated(m_parent->GetAbsXPos(), m_x) : m_x; }
eC_Value CGUIObject::GetAbsYPos() const { return m_parent ? AddSaturated(m_parent->GetAbsYPos(), m_y) : m_y; }

// A geometry change redraws both the old and the new area.
void CGUIObject::SetRelXPos(const eC_Value& x) {
  if (x == m_x) return;
  InvalidateArea();
  m_x = x;
  InvalidateArea();
}
void CGUIObject::SetRelYPos(const eC_Value& y) {
  if (y == m_y) return;
  InvalidateArea();
  m_y = y;
  InvalidateArea();
}
void CGUIObject::SetWidth(const eC_Value& w) {
  if (w == m_width) return;
  InvalidateArea();
  m_width = w;
  InvalidateArea();
}
void CGUIObject::SetHeight(const eC_Value& h) {
  if (h == m_height) return;
  InvalidateArea();
  m_height = h;
  InvalidateArea();
}

void CGUIObject::SetInvisible(bool on) {
  if (on == m_invisible) return;
  if (on) {
    // Must come before the flag is set, as InvalidateArea ignores a hidden object. Showing needs
    // the reverse order for the same reason.
    InvalidateArea();
    m_invisible = true;
    // Called with the flag already set, so the GUI finds the object hidden when it asks.
    if (CGUI* gui = CGUI::Instance()) gui->ObjectHidden(this);
  } else {
    m_invisible = false;
    InvalidateArea();
  }
}

bool CGUIObject::IsVisibleOnScreen() const {
  for (const CGUIObject* o = this; o; o = o->m_parent)
    if (o->m_invisible) return false;
  return true;
}

void CGUIObject::SetGrayedOut(bool on) {
  if (on == m_grayedOut) return;
  m_grayedOut = on;
  InvalidateArea();
}

void CGUIObject::SetDisabled(bool on) {
  if (on == m_disabled) return;
  m_disabled = on;
  InvalidateArea();
}

// Descendants keep their own flags, so releasing a container brings back the state each of them
// had.
bool CGUIObject::IsInputBlocked() const {
  for (const CGUIObject* o = this; o; o = o->m_parent)
    if (o->m_disabled || o->m_grayedOut) return true;
  return false;
}

void CGUIObject::SetHighlighted(bool on) {
  if (on == m_highlighted) return;
  m_highlighted = on;
  InvalidateArea();
}

bool CGUIObject::IsFocussed() const {
  CGUI* gui = CGUI::Instance();
  // The GUI holds the focus, not the object, which leaves one focussed object at a time.
  return gui && gui->GetFocussedObject() == this;
}

bool CGUIObject::RequestFocus() {
  CGUI* gui = CGUI::Instance();
  return gui && gui->SetFocus(this);
}

void CGUIObject::InvalidateArea() const {
  CGfxWrap* gfx = CGfxWrap::Instance();
  // A hidden object or one in a hidden container has nothing on screen to redraw.
  if (!gfx || !IsVisibleOnScreen()) return;
  CGUIRect rect = GetAbsRect();
  CGUI* gui = CGUI::Instance();
  // While the kit draws, a request is dropped unless the GUI chooses to keep it; otherwise a draw
  // handler that changes its own object could ask for another redraw every time.
  if (gui && gui->IsDrawing() && !gui->KeepsInvalidationWhileDrawing(this, rect)) return;
  gfx->InvalidateRect(rect);
}

void CGUIObject::DrawFilledRect(GUIColor_t color) const {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx) return;
  CGUIRect r = GetAbsRect();
  // The colour is state of the shared drawing object and is not restored, so each drawing step
  // sets its own first.
  gfx->SetForegroundColor(color);
  gfx->FilledRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2());
}

// The thickness is 16.16 like the coordinates, so callers pass eC_FromInt(1) for one pixel.
void CGUIObject::DrawFrame(GUIColor_t color, const eC_Value& thickness) const {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx) return;
  CGUIRect r = GetAbsRect();
  gfx->SetForegroundColor(color);
  gfx->Rect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), thickness);
}
