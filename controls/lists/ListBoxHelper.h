// The selection and scrolling engine of every list-type control: it keeps
// the selected item and the scroll offset, lays out a fixed pool of row
// rectangles (one or two more than fit, so a list of any length costs the
// same), turns touches into selection, drags and kinetic scrolling, shows
// arrow rows and a position indicator, publishes the scroll range and
// position to two optional tags and remembers a list's position per screen
// object. It owns no data: the provider counts and draws the items.
// Coordinates are 16.16 fixed point unless named pixels. GUI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"

class CGUIAnimatable;
class CGUIObject;
class Value;

namespace KPN {
namespace Controls {

class Control;
class ListPositions;

// The item source and painter of one list control.
class ListBoxItemProvider {
 public:
  virtual ~ListBoxItemProvider() = default;
  virtual void BeginDraw() {}
  // row: the row's absolute rectangle.
  virtual void DrawItem(int32_t index, bool selected, const CGUIRect& row) = 0;
  virtual void DrawArrow(bool up, const CGUIRect& area) = 0;
  virtual int32_t GetItemCount() const = 0;
  virtual bool HasScrollingText() const { return false; }
};

class ListBoxHelper {
 public:
  static constexpr eC_UInt kArrowRepeatMs = 150;
  static constexpr eC_UInt kKineticStepMs = 20;
  static constexpr eC_UInt kArrowTapHoldMs = 300;
  // Kinetic scrolling ends once the speed is at most this (16.16, ~0.2 px).
  static constexpr int32_t kStopVelocity = 0x3333;
  // Releases whose last two drag steps moved less than this stop at once.
  static constexpr int32_t kReleaseThreshold = 8;
  static constexpr uint32_t kIndicatorColour = 0xFF808080u;

  // object: the owning control's kit object (rectangle, invalidation);
  // animatable: what the kit timer steps (it calls Animate). positions may
  // be null (nothing remembered). Takes the provider.
  ListBoxHelper(Control& control, CGUIObject& object, CGUIAnimatable& animatable, ListPositions* positions,
                eC_Value margin, eC_Value viewWidth, eC_Value viewHeight, eC_Value itemHeight,
                ListBoxItemProvider* provider, bool arrowsEnabled);
  ~ListBoxHelper();
  ListBoxHelper(const ListBoxHelper&) = delete;
  ListBoxHelper& operator=(const ListBoxHelper&) = delete;

  // Touch entry points with absolute positions; each answers whether the
  // list handled the event.
  bool DoButtonDown(eC_Value x, eC_Value y);
  bool DoDrag(eC_Value deltaY, eC_Value y);
  bool DoClick(eC_Value x, eC_Value y);
  bool DoButtonUp(eC_Value x, eC_Value y);
  bool SelectAtOrStepArrow(eC_Value y);
  void Animate();

  bool SelectItem(int32_t index);
  bool SelectFirstItem();
  bool SelectLastItem();
  bool SelectPreviousItem();
  bool SelectNextItem();
  bool SelectPageUp();
  bool SelectPageDown();
  // relativeY: from the list's top less the margin.
  bool SelectAt(eC_Value relativeY);

  void SetSelectedIndex(int32_t index);
  // No entry is chosen (a pick list whose value names none of its entries).
  void ClearSelection() { m_selectedIndex = m_previousIndex = -1; }
  void SavePosition();
  void Resize(const CGUIRect& rect);
  void SetItemHeight(eC_Value height);
  bool Draw();
  // Both ids or none (-1).
  void SetScrollTags(int32_t rangeTagId, int32_t positionTagId);
  bool OnScrollTagChanged(const Value* tag);
  const Value* GetPositionTag() const { return m_positionTag; }
  bool ScrollToOffset(int32_t offset);
  bool ScrollBy(eC_Value delta);
  int32_t GetLastVisibleIndex() const { return m_topIndex + VisibleRows() - 1; }
  void EnsureSelectedVisible();
  void UpdateScrollTags();

  int32_t GetSelectedIndex() const { return m_selectedIndex; }
  int32_t GetPreviousIndex() const { return m_previousIndex; }
  int32_t GetTopIndex() const { return m_topIndex; }
  int32_t GetMarkedIndex() const { return m_markedIndex; }
  void SetMarkedIndex(int32_t index) { m_markedIndex = index; }
  void SetIndicatorHidden(bool on) { m_indicatorHidden = on; }
  bool IsIndicatorVisible() const { return m_indicatorVisible; }
  bool IsDragging() const { return m_dragging; }
  eC_Value GetVelocity() const { return m_velocity; }
  int32_t GetRowCount() const { return m_rowCount; }
  std::size_t GetPoolSize() const { return m_rows.size(); }
  int32_t GetAvailableHeight() const { return m_availableHeight; }
  // How far the content is moved up: 0 or negative pixels.
  int32_t GetOffset() const { return PixelShift() - m_topIndex * ItemPixels(); }
  int32_t VisibleRows() const;
  bool ArrowsShown() const;
  int32_t ItemPixels() const;
  ListBoxItemProvider& GetProvider() const { return *m_provider; }

 private:
  bool RunSelection(int32_t target);
  void SetSelected(int32_t index);
  void CreateRows();
  int32_t PixelShift() const;
  void PositionRows(int32_t shift);
  void AlignBottom();
  bool ContentTaller() const;
  int HitTestArrows(eC_Value relativeY) const;
  eC_Value RelativeY(eC_Value y) const;
  void Invalidate();
  int32_t Count() const;

  bool m_indicatorVisible = false;
  bool m_indicatorHidden = false;
  eC_Value m_viewWidth, m_viewHeight;
  CGUIObject& m_object;
  Control& m_control;
  CGUIAnimatable& m_animatable;
  ListPositions* m_positions;
  std::unique_ptr<ListBoxItemProvider> m_provider;
  std::deque<eC_Value> m_rows;  // each row's top, relative to the owner
  int32_t m_selectedIndex = 0;
  int32_t m_previousIndex = 0;
  int32_t m_markedIndex = -1;
  eC_Value m_itemHeight;
  eC_Value m_margin;
  eC_Value m_velocity = 0;
  int32_t m_remainder = 0;
  int32_t m_availableHeight = 0;
  bool m_arrowsEnabled;
  Value* m_rangeTag = nullptr;
  Value* m_positionTag = nullptr;
  int32_t m_topIndex = 0;
  int32_t m_rowCount = 0;
  bool m_dragging = false;
  int32_t m_arrowStep = 0;
  uint32_t m_buttonDownTime = 0, m_lastDragTime = 0;
  int32_t m_buttonDownY = 0;
  int32_t m_lastDelta = 0, m_previousDelta = 0;
};

}  // namespace Controls
}  // namespace KPN
