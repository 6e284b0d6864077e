// A finger-scrolling view as a screen object with a control part: a drag of
// more than 5 pixels along the scroll axis is a scroll, and the release
// that ends it is swallowed instead of reaching the parent as a click;
// pages move by a third of a distance with an animation; the two scroll
// positions can follow and feed two tags.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/foundation/Control.h"
#include "render/ScreenObject.h"
#include "controls/scroll/PositionFollower.h"
#include "controls/scroll/ScrollGestureTarget.h"
#include "platform/guikit/CGUITouchScrollView.h"

class Value;

namespace KPN {
namespace Controls {

class TouchScrollView : public ScreenObject, public CGUITouchScrollView, public Control, public ScrollGestureTarget {
 public:
  static constexpr eC_Value kDragThreshold = 5 << 16;
  enum PageDirection : uint8_t { PageUp = 1, PageLeft = 2, PageDown = 3, PageRight = 4 };
  // The kit's scroll direction setting: 0 none, 1 horizontal, 2 vertical.
  enum Direction : uint8_t { DirectionNone = 0, DirectionHorizontal = 1, DirectionVertical = 2 };

  // rect: x1, y1, x2, y2 in 16.16. verticalOption: the vertical scroll
  // bar feeds the tags (else the horizontal one); paging: pages move.
  TouchScrollView(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect, bool paging,
                  bool verticalOption, uint32_t horizontalTag, uint32_t verticalTag);
  ~TouchScrollView() override;

  // ScreenObject
  bool GetFlag() const override { return Control::GetFlag(); }
  uint16_t GetTypeId() const override { return Control::GetTypeId(); }
  int32_t GetIndex() const override { return Control::GetIndex(); }

  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDraw() override;
  void DoAnimate(const eC_Value& times) override;
  void OnTagChanged(DataModel::DataAbs* data) override;

  // Scrolling by finger on or off (off: the view never moves by a drag).
  void SetScrollingEnabled(bool on);
  void SetDirection(uint8_t direction);
  uint8_t GetDirection() const { return m_direction; }
  // Moves the content a third of distance (16.16) in the direction; only
  // after the view scrolled since the last press. False otherwise.
  bool Page(uint8_t direction, const eC_Value& distance);
  // A swipe of the touch layer pages by a third of its distance.
  bool OnSwipe(int kind, int32_t distance) override;
  // The scroll positions to the tags, and the vertical tag to the position.
  void WriteScrollToTags();
  void ApplyScrollFromTag();
  // The follower of the vertical tag: a value that comes while the view
  // moves is applied once it rests.
  void StopPositionFollower() { m_follower.Stop(); }
  void RestartPositionFollower() { m_follower.Restart(); }
  bool IsFollowingPositionTag() const { return m_follower.IsFollowing(); }

  bool HasScrolled() const { return m_scrolled; }
  bool IsMovingContent() const { return IsAnimating() || m_pageMoving; }
  eC_Value GetDragDistance() const { return m_dragDistance; }

 private:
  void ApplyScroll(int64_t position);

  Value* m_horizontalTag = nullptr;
  Value* m_verticalTag = nullptr;
  eC_Value m_dragDistance = 0;
  eC_Value m_pageTargetX = 0, m_pageTargetY = 0;
  uint8_t m_direction = DirectionVertical;
  bool m_verticalOption;
  bool m_paging;
  bool m_dragging = true;
  bool m_scrolled = false;
  bool m_pendingFirstDraw = true;
  bool m_pageMoving = false;
  PositionFollower m_follower;
  // The positions written since the current movement began.
  std::vector<int64_t> m_writtenWhileMoving;
};

}  // namespace Controls
}  // namespace KPN
