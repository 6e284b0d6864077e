/*
 * Keeps a list's scroll state in two parts, the index of the top item and the pixel shift of the
 * row pool, and turns touches, selections, tag changes and timer steps into changes of it.
 * Selecting an item goes through RunSelection, which brings it into view and then publishes the
 * tags. Scrolling goes through ScrollToOffset, which clamps an offset and splits it into the two
 * parts. The touch handlers share the drag, arrow step and speed fields, and Animate carries the
 * motion on from them. Draw hands the rows that result to the provider.
 */
#include "controls/lists/ListBoxHelper.h"

#include <algorithm>
#include <cstdlib>

#include "controls/foundation/Control.h"
#include "controls/lists/ListPositions.h"
#include "controls/lists/TouchSettings.h"
#include "platform/guikit/CGUIAnimatable.h"
#include "platform/guikit/CGUIObject.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"
#include "utility/TimerRegistry.h"

namespace KPN {
namespace Controls {

namespace {

// Rounds down, not toward zero: half a pixel gives 0, minus half a pixel gives -1.
int32_t Whole(eC_Value v) { return v >> 16; }
eC_Value Fx(int32_t pixels) { return eC_Value(int64_t(pixels) * 65536); }

}  // namespace

ListBoxHelper::ListBoxHelper(Control& control, CGUIObject& object, CGUIAnimatable& animatable, ListPositions* positions,
                             eC_Value margin, eC_Value viewWidth, eC_Value viewHeight, eC_Value itemHeight,
                             ListBoxItemProvider* provider, bool arrowsEnabled)
    : m_viewWidth(viewWidth),
      m_viewHeight(viewHeight),
      m_object(object),
      m_control(control),
      m_animatable(animatable),
      m_positions(positions),
      m_provider(provider),
      m_itemHeight(itemHeight),
      m_margin(margin),
      m_arrowsEnabled(arrowsEnabled) {
  CreateRows();
}

// The animation is stopped first, so that the timer does not step a helper that is going away.
// SetScrollTags stores both tags or neither, hence the joint test.
ListBoxHelper::~ListBoxHelper() {
  m_animatable.StopAnimation();
  if (m_rangeTag && m_positionTag) {
    m_control.UnsubscribeTag(m_positionTag);
    m_control.UnsubscribeTag(m_rangeTag);
  }
}

int32_t ListBoxHelper::Count() const { return std::max<int32_t>(0, m_provider->GetItemCount()); }

// A row height of 0 (no height and no font size) is taken as one pixel, so
// that nothing divides by zero.
int32_t ListBoxHelper::ItemPixels() const { return std::max<int32_t>(1, Whole(m_itemHeight)); }

// Compares with the full view height, not m_availableHeight: that one depends on ArrowsShown,
// which in turn depends on this answer.
bool ListBoxHelper::ContentTaller() const { return int64_t(Count()) * ItemPixels() > Whole(m_viewHeight); }

bool ListBoxHelper::ArrowsShown() const { return m_arrowsEnabled && ContentTaller(); }

void ListBoxHelper::Invalidate() { m_object.InvalidateArea(); }

eC_Value ListBoxHelper::RelativeY(eC_Value y) const { return y - m_object.GetAbsYPos() - m_margin; }

void ListBoxHelper::CreateRows() {
  const bool arrows = ArrowsShown();
  m_availableHeight = Whole(m_viewHeight);
  if (arrows) m_availableHeight -= 2 * ItemPixels();
  m_availableHeight = std::max(0, m_availableHeight);
  const int32_t rows = m_availableHeight / ItemPixels();
  m_remainder = m_availableHeight % ItemPixels();
  // A shifted list can show a cut row at both ends, so the pool has spare rows. With 100 pixels
  // and 30-pixel rows, 3 fit, 10 pixels remain and the pool has 5; with 90 pixels nothing remains
  // and 4 are enough.
  m_rowCount = m_remainder == 0 ? rows + 1 : rows + 2;
  m_rows.clear();
  const eC_Value first = m_margin + (arrows ? m_itemHeight : 0);
  for (int32_t i = 0; i < m_rowCount; ++i) m_rows.push_back(first + eC_Value(int64_t(i) * m_itemHeight));
}

void ListBoxHelper::SetItemHeight(eC_Value height) {
  if (height == m_itemHeight) return;
  m_itemHeight = height;
  const int32_t rows = m_availableHeight / ItemPixels();
  m_remainder = m_availableHeight % ItemPixels();
  m_rowCount = m_remainder == 0 ? rows + 1 : rows + 2;
  for (std::size_t i = 0; i < m_rows.size(); ++i) m_rows[i] = m_margin + eC_Value(int64_t(i) * height);
}

// The shift is not stored but read back from the first row's top, less the margin and the arrow
// row. Whatever moves m_rows therefore also changes GetOffset.
int32_t ListBoxHelper::PixelShift() const {
  if (m_rows.empty()) return 0;
  return Whole(m_rows.front()) - Whole(m_margin) - (ArrowsShown() ? ItemPixels() : 0);
}

// Counts rows that are only partly in view as well. With 100 pixels available and 30-pixel rows
// (remainder 10), a shift of -20 ends the fourth row exactly at the bottom, so 4 are visible; at
// -25 a fifth one shows.
int32_t ListBoxHelper::VisibleRows() const {
  const int32_t shift = PixelShift();
  int32_t n;
  if (m_remainder == 0)
    n = shift != 0 ? m_rowCount : m_rowCount - 1;
  else
    n = (shift != 0 && (ItemPixels() - m_remainder) < -shift) ? m_rowCount : m_rowCount - 1;
  return std::min(n, Count());
}

void ListBoxHelper::PositionRows(int32_t shift) {
  // An unchanged shift returns without asking for a redraw, so a caller that has changed only
  // m_topIndex must invalidate by itself.
  if (shift == PixelShift()) return;
  eC_Value y = Fx(Whole(m_margin) + shift) + (ArrowsShown() ? m_itemHeight : 0);
  for (eC_Value& row : m_rows) {
    row = y;
    y += m_itemHeight;
  }
  Invalidate();
}

// Moves the rows up until the last visible one ends at the bottom of the available area: 4 rows of
// 30 in 100 pixels get a shift of -20. Rows that fit completely stay where they are.
void ListBoxHelper::AlignBottom() {
  const int32_t n = VisibleRows();
  if (n * ItemPixels() > m_availableHeight) PositionRows(m_availableHeight - n * ItemPixels());
}

void ListBoxHelper::SetSelected(int32_t index) {
  m_previousIndex = m_selectedIndex;
  m_selectedIndex = index;
  EnsureSelectedVisible();
}

// Scrolls no further than needed. With rows 0 to 3 in view, index 6 makes row 3 the top and aligns
// row 6 with the bottom. An index at or above the top row becomes the top row itself, so the index
// must not be negative here.
void ListBoxHelper::EnsureSelectedVisible() {
  const int32_t index = m_selectedIndex;
  if (m_topIndex < index) {
    const int32_t last = GetLastVisibleIndex();
    if (last < index) {
      m_topIndex += index - last;
      // The last visible row may be cut off, so it is aligned even if it already counts as
      // visible.
      AlignBottom();
    } else if (index == last) {
      AlignBottom();
    }
  } else {
    m_topIndex = index;
    PositionRows(0);
  }
  Invalidate();
}

// Limits the offset to the range from available height less content height up to 0, and answers
// false if it had to. With 10 rows of 30 in 100 pixels the lower limit is -200.
bool ListBoxHelper::ScrollToOffset(int32_t offset) {
  int32_t c = std::min(offset, 0);
  if (ContentTaller())
    c = std::max<int64_t>(c, int64_t(m_availableHeight) - int64_t(Count()) * ItemPixels());
  else
    c = 0;
  // Division truncates toward zero, which keeps the remaining shift at 0 or below: -70 with
  // 30-pixel rows gives top index 2 and shift -10.
  const int32_t rows = c / ItemPixels();
  m_topIndex = -rows;
  PositionRows(c - rows * ItemPixels());
  return c == offset;
}

bool ListBoxHelper::ScrollBy(eC_Value delta) {
  if (delta != 0 && ContentTaller()) return ScrollToOffset(GetOffset() + Whole(delta));
  return true;
}

// The answer is also the sign of the scroll step: 1 for the upper arrow raises the offset toward
// 0, -1 for the lower one moves on through the list, and 0 means no arrow was hit.
int ListBoxHelper::HitTestArrows(eC_Value relativeY) const {
  if (!ArrowsShown()) return 0;
  if (relativeY < m_itemHeight) return 1;
  if (relativeY > m_viewHeight - m_itemHeight) return -1;
  return 0;
}

// Expects an index already checked against Count. The tags come last because SetSelected can
// change the offset they publish.
bool ListBoxHelper::RunSelection(int32_t target) {
  SetSelected(target);
  UpdateScrollTags();
  return true;
}

bool ListBoxHelper::SelectItem(int32_t index) { return index >= 0 && index < Count() && RunSelection(index); }

bool ListBoxHelper::SelectFirstItem() { return Count() > 0 && RunSelection(0); }

bool ListBoxHelper::SelectLastItem() { return Count() > 0 && RunSelection(Count() - 1); }

bool ListBoxHelper::SelectPreviousItem() {
  return m_selectedIndex > 0 && m_selectedIndex - 1 < Count() && RunSelection(m_selectedIndex - 1);
}

// After ClearSelection the index is -1, so this selects item 0, while SelectPreviousItem refuses.
bool ListBoxHelper::SelectNextItem() {
  return m_selectedIndex < Count() - 1 && m_selectedIndex + 1 >= 0 && RunSelection(m_selectedIndex + 1);
}

// A page overlaps by one row: with 4 visible rows, item 10 leads to 7 here and to 13 in
// SelectPageDown. In an empty list SelectItem turns down whatever index results.
bool ListBoxHelper::SelectPageUp() {
  const int32_t n = VisibleRows();
  return SelectItem(m_selectedIndex < n ? 0 : m_selectedIndex - n + 1);
}

bool ListBoxHelper::SelectPageDown() {
  const int32_t n = VisibleRows();
  return SelectItem(m_selectedIndex < Count() - n ? m_selectedIndex + n - 1 : Count() - 1);
}

bool ListBoxHelper::SelectAt(eC_Value relativeY) {
  if (ArrowsShown()) relativeY -= m_itemHeight;
  // Subtracting the shift counts the hidden part of the top row: with top index 2, shift -10 and
  // 30-pixel rows, a touch at 25 gives 35 / 30 = 1, so item 3.
  const int32_t index = m_topIndex + (Whole(relativeY) - PixelShift()) / ItemPixels();
  if (index < 0) return false;
  if (index >= Count()) {
    // A touch below the last item keeps the selection and only resets the previous index.
    m_previousIndex = -1;
    return false;
  }
  return RunSelection(index);
}

bool ListBoxHelper::DoButtonDown(eC_Value, eC_Value y) {
  // Without this reset, a plain tap would be judged in DoButtonUp by the steps of the drag before
  // it and could start kinetic scrolling.
  m_lastDelta = m_previousDelta = 0;
  m_buttonDownTime = Utility::GetMilliseconds();
  m_dragging = false;
  m_buttonDownY = Whole(y);
  KPN_LOG(kq::Logger::Log::Debug, "ListBox") << m_buttonDownTime << ": ListBoxHelper DoButtonDown";
  if (m_animatable.IsAnimating()) {
    // A touch stops arrow repeat or kinetic scrolling and is no press.
    m_indicatorVisible = false;
    m_animatable.StopAnimation();
    return false;
  }
  if (const int direction = HitTestArrows(RelativeY(y))) {
    m_arrowStep = ItemPixels() * direction;
    if (ContentTaller()) ScrollToOffset(GetOffset() + m_arrowStep);
    Invalidate();
    m_indicatorVisible = true;
    // Animate repeats m_arrowStep for as long as the arrow is held; DoClick or DoButtonUp sets it
    // back to 0.
    m_animatable.StartAnimation(kArrowRepeatMs);
  }
  return false;
}

bool ListBoxHelper::DoDrag(eC_Value deltaY, eC_Value y) {
  // A drag cannot begin on an arrow row, but one already under way may cross it.
  if (!m_dragging && HitTestArrows(RelativeY(y)) != 0) return false;
  m_previousDelta = m_lastDelta;
  m_lastDelta = Whole(deltaY);
  m_lastDragTime = Utility::GetMilliseconds();
  KPN_LOG(kq::Logger::Log::Debug, "ListBox")
      << (m_lastDragTime - m_buttonDownTime) << " deltaY:" << m_lastDelta << " : ListBoxHelper DoDrag";
  if (!m_dragging) {
    // Small movements are answered as handled without scrolling, so the touch can still end as a
    // click.
    if (std::abs(m_buttonDownY - Whole(y)) <= GetDragSensitivity()) return true;
    KPN_LOG(kq::Logger::Log::Debug, "ListBox") << "ListBoxHelper EnterDragMode";
    m_dragging = true;
  }
  if (deltaY == 0) {
    KPN_LOG(kq::Logger::Log::Debug, "ListBox") << "ListBoxHelper StopDragMode";
    return true;
  }
  ScrollBy(deltaY);
  m_indicatorVisible = true;
  UpdateScrollTags();
  // The last step that was not zero becomes the starting speed, in pixels per animation step, if
  // the release starts kinetic scrolling.
  m_velocity = deltaY;
  return true;
}

bool ListBoxHelper::DoClick(eC_Value, eC_Value y) {
  m_arrowStep = 0;
  // This needs m_dragging as DoDrag left it. DoButtonUp clears it, so after a drag the click has
  // to arrive first, or it would select an item.
  if (m_dragging) {
    // The end of a drag is no click.
    m_dragging = false;
    return false;
  }
  m_indicatorVisible = false;
  Invalidate();
  KPN_LOG(kq::Logger::Log::Debug, "ListBox")
      << (Utility::GetMilliseconds() - m_buttonDownTime) << ": ListBoxHelper DoClick";
  const eC_Value relative = RelativeY(y);
  if (HitTestArrows(relative) != 0) return false;
  SelectAt(relative);
  return true;
}

bool ListBoxHelper::DoButtonUp(eC_Value, eC_Value) {
  KPN_LOG(kq::Logger::Log::Debug, "ListBox")
      << (Utility::GetMilliseconds() - m_buttonDownTime) << ": ListBoxHelper DoButtonUp";
  // Directions do not cancel out, as absolute values are added: steps of 5 and -2 give 7 and stop,
  // 5 and 3 give 8 and scroll on.
  if (std::abs(m_lastDelta) + std::abs(m_previousDelta) < kReleaseThreshold) {
    m_indicatorVisible = false;
    Invalidate();
  } else {
    m_animatable.StartAnimation(kKineticStepMs);
  }
  m_dragging = false;
  m_arrowStep = 0;
  return true;
}

bool ListBoxHelper::SelectAtOrStepArrow(eC_Value y) {
  const eC_Value relative = RelativeY(y);
  const int direction = HitTestArrows(relative);
  if (direction == 0) {
    SelectAt(relative);
    return true;
  }
  if (ContentTaller()) ScrollToOffset(GetOffset() + ItemPixels() * direction);
  Invalidate();
  m_indicatorVisible = true;
  // arrowStep stays 0: the next step ends the motion and hides the indicator.
  m_animatable.StartAnimation(kArrowTapHoldMs);
  return false;
}

// Serves both motions: a held arrow repeats at a constant step, otherwise the list coasts and
// slows down until the speed reaches kStopVelocity. An arrow animation whose step was cleared also
// ends through this second path.
void ListBoxHelper::Animate() {
  if (m_arrowStep != 0) {
    if (ContentTaller()) ScrollToOffset(GetOffset() + m_arrowStep);
    UpdateScrollTags();
    Invalidate();
    return;
  }
  if (m_velocity != 0 && ContentTaller()) ScrollToOffset(GetOffset() + Whole(m_velocity));
  UpdateScrollTags();
  // The factor must be below 1 for the motion to end. A speed of 10 pixels with a factor of 0.9
  // drops to about 9; the product exceeds 32 bits, hence the 64-bit arithmetic.
  const int64_t factor = int64_t(GetScrollListAcceleration() * 65536.0);
  m_velocity = eC_Value((int64_t(m_velocity) * factor) >> 16);
  if (std::abs(int64_t(m_velocity)) > kStopVelocity) return;
  m_indicatorVisible = false;
  m_animatable.StopAnimation();
  Invalidate();
}

bool ListBoxHelper::Draw() {
  m_provider->BeginDraw();
  const CGUIRect owner = m_object.GetAbsRect();
  const int32_t n = VisibleRows();
  for (int32_t i = m_topIndex; i < m_topIndex + n; ++i) {
    const std::size_t row = std::size_t(i - m_topIndex);
    // SetItemHeight recalculates m_rowCount without resizing the pool, so the row is checked
    // against the pool itself.
    if (row >= m_rows.size()) break;
    const eC_Value top = owner.GetY1() + m_rows[row];
    m_provider->DrawItem(i, i == m_selectedIndex,
                         CGUIRect::FromSize(owner.GetX1() + m_margin, top, m_viewWidth, m_itemHeight));
  }
  // Painted after the items, because a shifted row can reach into the arrow rows.
  if (ArrowsShown()) {
    const eC_Value x = owner.GetX1() + m_margin, y = owner.GetY1() + m_margin;
    m_provider->DrawArrow(true, CGUIRect::FromSize(x, y, m_viewWidth, m_itemHeight));
    m_provider->DrawArrow(false, CGUIRect::FromSize(x, y + m_viewHeight - m_itemHeight, m_viewWidth, m_itemHeight));
  }
  if (m_indicatorVisible && !m_indicatorHidden) {
    const int64_t total = int64_t(Count()) * ItemPixels();
    if (total != 0 && total > m_availableHeight) {
      // The bar relates to the available height as that height does to the content. For 300 pixels
      // of content in 100, it is 33 long, and an offset of -150 gives position -50, which is
      // subtracted below and so moves the bar down by 50.
      const int64_t length = int64_t(m_availableHeight) * m_availableHeight / total;
      const int64_t position = int64_t(GetOffset()) * m_availableHeight / total;
      const eC_Value right = owner.GetX2() - m_margin;
      const eC_Value top =
          owner.GetY1() + m_margin + Fx(1) - Fx(int32_t(position)) + (ArrowsShown() ? m_itemHeight : 0);
      DrawRenderer::FillRect(right - Fx(5), top, right - Fx(1), top + Fx(int32_t(length)), kIndicatorColour);
    }
  }
  return true;
}

void ListBoxHelper::SetScrollTags(int32_t rangeTagId, int32_t positionTagId) {
  if (rangeTagId == -1 || positionTagId == -1) return;
  ValueManager* store = ValueManager::Instance();
  if (!store) return;
  Value* range = store->GetValue(uint32_t(rangeTagId));
  Value* position = store->GetValue(uint32_t(positionTagId));
  if (!range || !position) return;
  m_rangeTag = range;
  m_positionTag = position;
  m_control.SubscribeTag(m_positionTag);
  m_control.SubscribeTag(m_rangeTag);
}

// The tags hold positive pixels, so offset -70 is published as 70. A list shorter than its view
// has range 0, which also forces the position to 0.
void ListBoxHelper::UpdateScrollTags() {
  if (!m_rangeTag || !m_positionTag) return;
  int64_t position = std::abs(int64_t(GetOffset()));
  int64_t range = int64_t(Count()) * ItemPixels() - Whole(m_object.GetHeight() - 2 * m_margin);
  range = std::max<int64_t>(range, 0);
  position = std::min(position, range);
  m_rangeTag->Set(range);
  m_positionTag->Set(position);
}

// Only the position tag scrolls the list; a change of the range tag is answered with false.
bool ListBoxHelper::OnScrollTagChanged(const Value* tag) {
  if (!m_positionTag || tag != m_positionTag) return false;
  ScrollToOffset(-int32_t(uint32_t(uint64_t(m_positionTag->GetInt64()))));
  Invalidate();
  return true;
}

// With restore on, the index passed in is ignored and the position stored for this control is
// used; if none is stored, nothing changes.
void ListBoxHelper::SetSelectedIndex(int32_t index) {
  const int32_t key = m_control.GetIndex();
  if (!m_positions || !m_positions->GetRestore()) {
    if (index == -1) {
      // Cleared first, so that an empty list, where SelectFirstItem fails, ends up with no
      // selection.
      m_selectedIndex = m_previousIndex = -1;
      SelectFirstItem();
    } else {
      SelectItem(index);
    }
    if (m_positions) m_positions->Set(key, {m_selectedIndex, GetOffset()});
    return;
  }
  if (const ListPositions::Entry* entry = m_positions->Find(key)) {
    const ListPositions::Entry remembered = *entry;
    if (remembered.selectedIndex >= 0 && remembered.selectedIndex < Count()) RunSelection(remembered.selectedIndex);
    // Must follow RunSelection, which may scroll to show the item and would otherwise overwrite
    // the remembered offset.
    ScrollToOffset(remembered.offset);
  }
}

void ListBoxHelper::SavePosition() {
  if (m_positions && m_positions->GetRemember()) m_positions->Set(m_control.GetIndex(), {m_selectedIndex, GetOffset()});
}

void ListBoxHelper::Resize(const CGUIRect& rect) {
  m_viewWidth = rect.GetWidth();
  m_viewHeight = rect.GetHeight();
  // Rebuilding the pool drops the pixel shift, so the list restarts at a whole row. The top index
  // is then pulled back if rows would run past the end: with 10 items, top 8 and 4 visible rows it
  // becomes 6.
  CreateRows();
  const int32_t n = VisibleRows();
  if (Count() < m_topIndex + n) m_topIndex = std::max(0, Count() - n);
}

}  // namespace Controls
}  // namespace KPN
