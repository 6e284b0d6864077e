/*
 * Scrolls content by finger, by animated page moves and by tag, and mirrors the position of one
 * scroll bar to a pair of tags. A press clears the drag state, a drag builds up distance until it
 * counts as a scroll, and click or release clears it again. Page only sets a target; DoAnimate
 * then walks towards it tick by tick. In the other direction, OnTagChanged scrolls at once when
 * the view rests, or hands the value to the follower while it moves.
 */
#include "controls/scroll/TouchScrollView.h"

#include <algorithm>

#include "controls/scroll/ScrollTags.h"
#include "project/values/Value.h"

namespace KPN {
namespace Controls {

TouchScrollView::TouchScrollView(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect,
                                 bool paging, bool verticalOption, uint32_t horizontalTag, uint32_t verticalTag)
    : CGUITouchScrollView(parent, rect.GetX1(), rect.GetY1(), rect.GetWidth(), rect.GetHeight(), true, false, 0),
      Control(this, owner, true, false, false),
      ScrollGestureTarget(static_cast<const CGUIObject&>(*this)),
      m_verticalOption(verticalOption),
      m_paging(paging),
      m_follower([this] { return IsMovingContent(); }, [this](int64_t position) { ApplyScroll(position); },
                 std::function<void()>()) {
  m_horizontalTag = FindScrollTag(horizontalTag);
  m_verticalTag = FindScrollTag(verticalTag);
  // Positions go to the tags only when both exist.
  if (!m_horizontalTag || !m_verticalTag) m_horizontalTag = m_verticalTag = nullptr;
  // Subscribing waits until the pair is settled, so a single configured tag is not followed.
  SubscribeTag(m_verticalTag);
  SubscribeTag(m_horizontalTag);
}

TouchScrollView::~TouchScrollView() {
  // The follower's callbacks capture this view, so it is stopped before anything else is taken
  // down.
  m_follower.Stop();
  UnsubscribeTag(m_verticalTag);
  UnsubscribeTag(m_horizontalTag);
}

void TouchScrollView::SetScrollingEnabled(bool on) {
  m_dragging = on;
  CGUITouchScrollView::SetScrollingEnabled(on);
}

void TouchScrollView::SetDirection(uint8_t direction) {
  m_direction = direction;
  SetScrollAxes(direction == DirectionVertical, direction == DirectionHorizontal);
  CGUITouchScrollView::UpdateScrollBars();
}

eC_Bool TouchScrollView::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  m_scrolled = false;
  m_dragDistance = 0;
  // A press during a page move ends it where it stands; the target is given up.
  if (m_pageMoving) {
    StopAnimation();
    m_pageMoving = false;
  }
  return CGUITouchScrollView::DoButtonDown(x, y);
}

eC_Bool TouchScrollView::DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) {
  if (!m_dragging) return false;
  // The distance counts along the scroll axis: a horizontal view counts dx.
  m_dragDistance += eC_Abs(m_direction == DirectionHorizontal ? dx : dy);
  // Steps add up without sign in 16.16: 3 pixels forward and 3 back make 6 and count as a scroll,
  // while exactly 5 do not.
  if (m_dragDistance > kDragThreshold) m_scrolled = true;
  const eC_Bool handled = CGUITouchScrollView::DoDrag(dx, dy, x, y);
  WriteScrollToTags();
  return handled;
}

eC_Bool TouchScrollView::DoClick(const eC_Value& x, const eC_Value& y) {
  if (m_scrolled) {
    m_dragDistance = 0;
    m_scrolled = false;
    CGUITouchScrollView::DoClick(x, y);
    return true;
  }
  // A press that did not scroll goes to the parent, not to the kit view.
  CGUIObject* parent = GetParent();
  return parent ? parent->DoClick(x, y) : false;
}

eC_Bool TouchScrollView::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  m_dragDistance = 0;
  // Page needs this flag, so a swipe has to arrive before the release or click clears it.
  m_scrolled = false;
  return CGUITouchScrollView::DoButtonUp(x, y);
}

eC_Bool TouchScrollView::DoDraw() {
  if (m_pendingFirstDraw) {
    m_pendingFirstDraw = false;
    WriteScrollToTags();
  }
  return false;
}

void TouchScrollView::DoAnimate(const eC_Value& times) {
  if (m_pageMoving) {
    // The page move: a quarter of the way per tick, then exactly there.
    const eC_Value x = GetScrollPosX(), y = GetScrollPosY();
    const eC_Value dx = (m_pageTargetX - x) / 4, dy = (m_pageTargetY - y) / 4;
    // A quarter below one pixel means fewer than 4 pixels are left. From 40 pixels away the steps
    // are 10, 7.5 and so on, until the last rest is jumped.
    if (eC_Abs(dx) < eC_FromInt(1) && eC_Abs(dy) < eC_FromInt(1)) {
      m_pageMoving = false;
      ScrollTo(m_pageTargetX, m_pageTargetY, false);
      WriteScrollToTags();
      return;
    }
    ScrollTo(x + dx, y + dy, false);
    m_pageMoving = true;
    StartAnimation(20);
    WriteScrollToTags();
    return;
  }
  CGUITouchScrollView::DoAnimate(times);
  WriteScrollToTags();
}

bool TouchScrollView::Page(uint8_t direction, const eC_Value& distance) {
  if (!m_paging || !m_scrolled) return false;
  const eC_Value step = distance / 3;
  eC_Value x = GetScrollPosX(), y = GetScrollPosY();
  if (m_direction == DirectionVertical && (direction == PageDown || direction == PageUp)) {
    // Moving the content down shows what lies above it.
    y += direction == PageDown ? -step : step;
    // With content 300 high in a view of 200, y stays within 0 to 100; content smaller than the
    // view gives 0. From 80, a PageUp over 90 pixels asks for 110 and gets 100.
    y = std::max<eC_Value>(0, std::min(y, std::max<eC_Value>(0, GetContentHeight() - GetHeight())));
  } else if (m_direction == DirectionHorizontal && (direction == PageLeft || direction == PageRight)) {
    x += direction == PageRight ? -step : step;
    x = std::max<eC_Value>(0, std::min(x, std::max<eC_Value>(0, GetContentWidth() - GetWidth())));
  } else {
    return false;
  }
  // The axis that does not page keeps its present position as target, so its step stays 0.
  m_pageTargetX = x;
  m_pageTargetY = y;
  m_pageMoving = true;
  StartAnimation(20);
  return true;
}

bool TouchScrollView::OnSwipe(int kind, int32_t distance) {
  switch (kind) {
    case ContentUp: return Page(PageUp, distance);
    case ContentDown: return Page(PageDown, distance);
    case ContentLeft: return Page(PageLeft, distance);
    case ContentRight: return Page(PageRight, distance);
    default: return false;
  }
}

void TouchScrollView::WriteScrollToTags() {
  if (!m_verticalTag || !m_horizontalTag) return;
  const CGUIScrollBar* bar = m_verticalOption ? GetVerticalScrollBar() : GetHorizontalScrollBar();
  if (!bar) return;
  const int64_t position = bar->GetValue() - bar->GetRange().GetMinimum();
  const int64_t range = bar->GetRange().GetMaximum() - bar->GetRange().GetMinimum();
  WriteScrollTag(m_verticalTag, position);
  // m_horizontalTag receives the range and m_verticalTag the position, whichever bar is read.
  WriteScrollTag(m_horizontalTag, range);
  if (IsMovingContent()) {
    // The list keeps the newest 256 positions; OnTagChanged uses it to tell the view's own writes
    // from a request.
    if (m_writtenWhileMoving.size() >= 256) m_writtenWhileMoving.erase(m_writtenWhileMoving.begin());
    m_writtenWhileMoving.push_back(position);
  }
}

void TouchScrollView::ApplyScrollFromTag() {
  if (m_verticalTag) ApplyScroll(m_verticalTag->AsInt64());
}

void TouchScrollView::ApplyScroll(int64_t position) {
  if (!m_verticalTag) return;
  // 32767 is the largest whole number that fits a signed 16.16 value; 40000 is cut to that instead
  // of overflowing in the conversion.
  const int64_t value = std::max<int64_t>(0, std::min<int64_t>(position, 0x7FFF));
  const eC_Value at = eC_FromInt(static_cast<int>(value));
  if (m_verticalOption)
    ScrollTo(GetScrollPosX(), at, false);
  else
    ScrollTo(at, GetScrollPosY(), false);
}

void TouchScrollView::OnTagChanged(DataModel::DataAbs* data) {
  Control::OnTagChanged(data);
  // Only the position tag moves the view; a change of the range tag ends here.
  if (!m_verticalTag || !Concerns(m_verticalTag, data)) return;
  const int64_t value = m_verticalTag->AsInt64();
  if (IsMovingContent()) {
    // Its own writes during the movement may come back late: no request.
    if (std::find(m_writtenWhileMoving.begin(), m_writtenWhileMoving.end(), value) == m_writtenWhileMoving.end())
      m_follower.Hold(value);
    return;
  }
  // A value taken at rest replaces one still held, which would otherwise be applied later over the
  // newer one.
  m_follower.Stop();
  m_writtenWhileMoving.clear();
  ApplyScroll(value);
}

}  // namespace Controls
}  // namespace KPN
