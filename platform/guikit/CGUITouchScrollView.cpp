/*
 * Scrolls by moving the children of an inner container, not by an offset at drawing time. Drags,
 * jumps, glides and kinetic steps all end in Apply, which clamps the position, shifts the children
 * and updates the bars. A release either glides to a snap target, runs on with the speed of the
 * last drag step, or settles inside the content. Both kinds of movement are driven by DoAnimate on
 * a 20 ms timer, with m_gliding telling them apart.
 */
#include "platform/guikit/CGUITouchScrollView.h"

namespace {

class ScrollContainer : public CGUICompositeObject {
 public:
  using CGUICompositeObject::CGUICompositeObject;
};

const eC_Value kBar = eC_FromInt(6);

}  // namespace

CGUITouchScrollView::CGUITouchScrollView(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y,
                                         const eC_Value& width, const eC_Value& height, bool vertical, bool horizontal,
                                         ObjectHandle_t id)
    : CGUICompositeObject(parent, x, y, width, height, id), m_vertical(vertical), m_horizontal(horizontal) {
  m_container = new ScrollContainer(nullptr, 0, 0, width, height);
  // Added through the base class, so the container and the bars are children of the view itself
  // and stay put when Apply moves the content.
  CGUICompositeObject::AddObject(m_container);
  m_vBar = new CGUIScrollBar(nullptr, width - kBar, 0, kBar, height, true);
  m_hBar = new CGUIScrollBar(nullptr, 0, height - kBar, width, kBar, false);
  CGUICompositeObject::AddObject(m_vBar);
  CGUICompositeObject::AddObject(m_hBar);
  m_vBar->SetHitTestable(false);
  m_hBar->SetHitTestable(false);
  if (!vertical) m_vBar->SetPolicy(CGUIScrollBar::SHOW_NEVER);
  if (!horizontal) m_hBar->SetPolicy(CGUIScrollBar::SHOW_NEVER);
}

bool CGUITouchScrollView::AddObject(CGUIObject* object) {
  if (!m_container || object == m_container || object == m_vBar || object == m_hBar)
    return CGUICompositeObject::AddObject(object);
  bool added = m_container->AddObject(object);
  UpdateScrollBars();
  return added;
}

bool CGUITouchScrollView::RemoveObject(CGUIObject* object) {
  // The pointers are cleared before the part is taken out; the other methods test them for null
  // and so can go on without it.
  if (object == m_container) m_container = nullptr;
  if (object == m_vBar) m_vBar = nullptr;
  if (object == m_hBar) m_hBar = nullptr;
  if (CGUICompositeObject::RemoveObject(object)) return true;
  return m_container && m_container->RemoveObject(object);
}

eC_Value CGUITouchScrollView::GetContentWidth() const {
  eC_Value right = GetWidth();
  for (unsigned i = 0; m_container && i < m_container->GetNumberOfChildren(); ++i) {
    CGUIObject* c = m_container->GetChild(i);
    // Child positions already have the scroll taken off, so it is added back: a child placed at
    // 400, 100 wide, stands at 250 after scrolling by 150, and 250 + 100 + 150 gives 500 again.
    // Starting from the view's own size keeps the result from falling below it.
    right = eC_Max(right, c->GetRelXPos() + c->GetWidth() + m_scrollX);
  }
  return right;
}

eC_Value CGUITouchScrollView::GetContentHeight() const {
  eC_Value bottom = GetHeight();
  for (unsigned i = 0; m_container && i < m_container->GetNumberOfChildren(); ++i) {
    CGUIObject* c = m_container->GetChild(i);
    bottom = eC_Max(bottom, c->GetRelYPos() + c->GetHeight() + m_scrollY);
  }
  return bottom;
}

void CGUITouchScrollView::SetScrollBarPolicies(int vertical, int horizontal) {
  if (m_vBar) m_vBar->SetPolicy(vertical);
  if (m_hBar) m_hBar->SetPolicy(horizontal);
}

bool CGUITouchScrollView::ReplaceScrollBar(bool vertical, CGUIScrollBar* bar) {
  CGUIScrollBar*& slot = vertical ? m_vBar : m_hBar;
  if (!slot || !bar) return false;
  CGUIScrollBar* old = slot;
  bar->SetPolicy(old->GetPolicy());
  // Empty while the old bar goes, so the slot never points to a deleted bar.
  slot = nullptr;
  CGUICompositeObject::RemoveObject(old);
  delete old;
  slot = bar;
  CGUICompositeObject::AddObject(bar);
  // Bars count whole pixels, hence the conversion. The handler keeps a pointer to this view, so
  // the bar must not report moves once the view is gone.
  bar->SetMovedHandler([this, vertical](int value) {
    if (vertical)
      ScrollTo(m_scrollX, eC_FromInt(value), false);
    else
      ScrollTo(eC_FromInt(value), m_scrollY, false);
  });
  UpdateScrollBars();
  return true;
}

void CGUITouchScrollView::UpdateScrollBars() {
  if (m_vBar && m_vertical) {
    m_vBar->SetContent(eC_ToInt(GetContentHeight()), eC_ToInt(GetHeight()));
    m_vBar->SetValue(eC_ToInt(m_scrollY));
  }
  if (m_hBar && m_horizontal) {
    m_hBar->SetContent(eC_ToInt(GetContentWidth()), eC_ToInt(GetWidth()));
    m_hBar->SetValue(eC_ToInt(m_scrollX));
  }
}

eC_Value CGUITouchScrollView::Overscroll(bool vertical) const {
  const eC_Value size = vertical ? GetHeight() : GetWidth();
  // The product needs 64 bits: a view of 400 pixels with a factor of 0.25 (16384) allows a pull of
  // 100 pixels.
  return static_cast<eC_Value>((static_cast<int64_t>(size) * m_bounce) >> 16);
}

// With content 500 high in a view of 400, maxY is 100: a request for 130 ends at 100, but during a
// pull with a bounce factor of 0.25 it is kept, as the limit is then 200.
void CGUITouchScrollView::Apply(eC_Value x, eC_Value y) {
  const eC_Value maxX = m_horizontal ? eC_Max(0, GetContentWidth() - GetWidth()) : 0;
  const eC_Value maxY = m_vertical ? eC_Max(0, GetContentHeight() - GetHeight()) : 0;
  // While a finger pulls, the content may go past its ends by the bounce part.
  const eC_Value overX = m_pulling ? Overscroll(false) : 0;
  const eC_Value overY = m_pulling ? Overscroll(true) : 0;
  x = eC_Max(-overX, eC_Min(x, maxX + overX));
  y = eC_Max(-overY, eC_Min(y, maxY + overY));
  const eC_Value dx = x - m_scrollX, dy = y - m_scrollY;
  // DoAnimate takes an unchanged position as the sign that the content's end is reached.
  if (dx == 0 && dy == 0) return;
  m_scrollX = x;
  m_scrollY = y;
  for (unsigned i = 0; m_container && i < m_container->GetNumberOfChildren(); ++i) {
    CGUIObject* c = m_container->GetChild(i);
    // The stored position and the children must shift by the same amount, since the content size
    // is worked out from their sum. The bars are therefore updated only after this loop.
    c->SetRelXYPos(c->GetRelXPos() - dx, c->GetRelYPos() - dy);
  }
  InvalidateArea();
  UpdateScrollBars();
}

void CGUITouchScrollView::ScrollTo(const eC_Value& x, const eC_Value& y, bool animated) {
  if (!animated) {
    StopAnimation();
    m_gliding = false;
    Apply(x, y);
    return;
  }
  const eC_Value maxX = m_horizontal ? eC_Max(0, GetContentWidth() - GetWidth()) : 0;
  const eC_Value maxY = m_vertical ? eC_Max(0, GetContentHeight() - GetHeight()) : 0;
  m_targetX = eC_Max(0, eC_Min(x, maxX));
  m_targetY = eC_Max(0, eC_Min(y, maxY));
  m_gliding = true;
  StartAnimation(20);
}

eC_Bool CGUITouchScrollView::DoButtonDown(const eC_Value&, const eC_Value&) {
  // A touch stops a moving view.
  StopAnimation();
  m_speedX = m_speedY = 0;
  return true;
}

eC_Bool CGUITouchScrollView::DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value&, const eC_Value&) {
  if (!m_enabled) return false;
  // The position runs against the finger: a dy of -12 scrolls 12 further. The last step before the
  // release becomes the speed per timer tick.
  m_speedX = m_horizontal ? -dx : 0;
  m_speedY = m_vertical ? -dy : 0;
  // Set for this one call, so every other caller of Apply is held to the content's ends.
  m_pulling = true;
  Apply(m_scrollX + m_speedX, m_scrollY + m_speedY);
  m_pulling = false;
  return true;
}

eC_Bool CGUITouchScrollView::DoDragEnd(const eC_Value&, const eC_Value&) {
  if (!m_enabled) return false;
  if (!m_kineticH) m_speedX = 0;
  if (!m_kineticV) m_speedY = 0;
  if (m_targetDirection != 0) {
    // The movement ends with the target child at the view's start.
    const bool vertical = m_targetDirection == 2;
    // Sums up the slowing steps of DoAnimate: speed 10 at inertia 5 runs 10 + 8 + 6.4 and so on,
    // about 50 in all, which is 10 * 5. Up to inertia 1 there is a single step.
    const float carry = m_inertia > 1.0f ? m_inertia : 1.0f;
    const eC_Value speed = vertical ? m_speedY : m_speedX;
    const eC_Value position = (vertical ? m_scrollY : m_scrollX) + eC_FromFloat(eC_ToFloat(speed) * carry);
    if (CGUIObject* target = TargetNear(position)) {
      ScrollToObject(target, true);
      return true;
    }
  }
  if (eC_Abs(m_speedX) >= eC_FromInt(3) || eC_Abs(m_speedY) >= eC_FromInt(3)) {
    m_gliding = false;
    StartAnimation(20);
  } else {
    // Back inside the content after a pull past its ends.
    ScrollTo(m_scrollX, m_scrollY, false);
  }
  return true;
}

CGUIObject* CGUITouchScrollView::TargetNear(eC_Value position) const {
  if (!m_container || m_targetDirection == 0) return nullptr;
  const bool vertical = m_targetDirection == 2;
  const eC_Value scroll = vertical ? m_scrollY : m_scrollX;
  CGUIObject* best = nullptr;
  eC_Value bestStart = 0;
  for (unsigned i = 0; i < m_container->GetNumberOfChildren(); ++i) {
    CGUIObject* c = m_container->GetChild(i);
    if (c->IsInvisible() || c->IsDisabled()) continue;
    // Back to the place in the unscrolled content. With children starting at 0, 100 and 200 and a
    // centre of 50, position 140 picks the one at 100 and position 160 the one at 200. Of children
    // with equal starts the first wins.
    const eC_Value start = (vertical ? c->GetRelYPos() : c->GetRelXPos()) + scroll;
    // The last child that starts before the resting point plus the centre.
    if (start <= position + m_targetCentre && (!best || start > bestStart)) {
      best = c;
      bestStart = start;
    }
  }
  return best;
}

CGUIObject* CGUITouchScrollView::GetSnapTarget() const {
  return TargetNear(m_targetDirection == 2 ? m_scrollY : m_scrollX);
}

void CGUITouchScrollView::ScrollToObject(CGUIObject* child, bool animated) {
  if (!child || !m_container) return;
  // An axis that does not scroll keeps its position. ScrollTo clamps the rest, so a child near the
  // content's end may stop short of the view's start.
  const eC_Value x = m_horizontal ? child->GetRelXPos() + m_scrollX : m_scrollX;
  const eC_Value y = m_vertical ? child->GetRelYPos() + m_scrollY : m_scrollY;
  ScrollTo(x, y, animated);
}

void CGUITouchScrollView::DoAnimate(const eC_Value&) {
  if (m_gliding) {
    // Each tick covers a quarter of what is left: from 80 pixels away the steps are 20, 15, 11.25.
    // Once a step is under one pixel on both axes, less than 4 pixels remain and the view jumps to
    // the target.
    const eC_Value dx = (m_targetX - m_scrollX) / 4, dy = (m_targetY - m_scrollY) / 4;
    if (eC_Abs(dx) < eC_FromInt(1) && eC_Abs(dy) < eC_FromInt(1)) {
      Apply(m_targetX, m_targetY);
      m_gliding = false;
      StopAnimation();
      return;
    }
    Apply(m_scrollX + dx, m_scrollY + dy);
    return;
  }
  const eC_Value beforeX = m_scrollX, beforeY = m_scrollY;
  Apply(m_scrollX + m_speedX, m_scrollY + m_speedY);
  // Inertia 5 keeps 0.8 of the speed per tick; 1 or less keeps nothing, so the movement ends after
  // this step.
  const float keep = m_inertia > 1.0f ? 1.0f - 1.0f / m_inertia : 0.0f;
  m_speedX = eC_FromFloat(eC_ToFloat(m_speedX) * keep);
  m_speedY = eC_FromFloat(eC_ToFloat(m_speedY) * keep);
  // Stop at the end of the content or when the speed is gone.
  if ((beforeX == m_scrollX && beforeY == m_scrollY) ||
      (eC_Abs(m_speedX) < eC_FromInt(1) && eC_Abs(m_speedY) < eC_FromInt(1))) {
    m_speedX = m_speedY = 0;
    StopAnimation();
  }
}
