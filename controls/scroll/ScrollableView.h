// A viewport on a screen that scrolls a column or a row of pages (item
// `ItemType::ScrollableView`). Pages (`ItemType::Page` children) are stacked without gaps, hidden pages
// are left out, the page at the viewport's start is the current page; pages
// turn on request (special functions, swipes) or by finger with kinetic
// movement that snaps to a page. Linked navigation buttons are hidden at
// the first and last page, the scroll position and range go to two tags,
// and the position can be kept while the screen is left.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "controls/foundation/Control.h"
#include "render/ScreenObject.h"
#include "controls/foundation/ScrollableViewAbs.h"
#include "controls/scroll/FilledPanel.h"
#include "controls/scroll/PositionFollower.h"
#include "controls/scroll/ScrollGestureTarget.h"
#include "platform/guikit/CGUIAnimatable.h"
#include "platform/guikit/CGUITouchScrollView.h"

class Value;

namespace KPN {
namespace Controls {

class ScrollableView : public ScreenObject,
                       public CGUITouchScrollView,
                       public Control,
                       public PageHostAbs,
                       public ScrollableViewAbs,
                       public ScrollGestureTarget {
 public:
  static constexpr uint16_t kTypeId = 1020;
  // View record (16 bytes).
  static constexpr std::size_t kRecordSize = 16;
  enum Flags : uint16_t {
    TouchModeMask = 0x0003,
    Vertical = 0x0004,
    ShowScrollBar = 0x0008,
    SnapToPages = 0x0010,
    LinkModeMask = 0x0060,
    AnimatedTurns = 0x0080,
    AlwaysRemember = 0x0100,
  };
  // What is kept of a view while its screen is left.
  struct StoredPosition {
    uint16_t page;
    int32_t position;
  };
  // Whether the screens ask for positions to be saved and restored.
  struct PositionFlags {
    std::function<bool()> save;
    std::function<bool()> restore;
  };

  // header: the 104-byte control property record; record: the view record.
  ScrollableView(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* header, const uint8_t* record);
  ~ScrollableView() override;

  // ScreenObject
  bool GetFlag() const override { return true; }
  uint16_t GetTypeId() const override { return Control::GetTypeId(); }
  int32_t GetIndex() const override { return Control::GetIndex(); }

  // CGUIObject
  eC_Bool DoDraw() override;
  eC_Bool DoPostDraw() override { return Control::DrawLayers(); }
  bool AddObject(CGUIObject* object) override;
  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDragEnd(const eC_Value& x, const eC_Value& y) override;
  void DoAnimate(const eC_Value& times) override;

  // Control
  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnScreenActivated() override;
  void OnScreenLeft() override;
  void PrepareRestore() override { m_restoreRequested = true; }
  void SnapToNearest() override;

  // PageHostAbs
  void OnPageConditionChanged(const DataModel::DataAbs* data) override;

  void UpdateScrollBars();
  // ScrollableViewAbs
  bool NextPage() override;
  bool PreviousPage() override;
  bool GoToPage(uint16_t page) override;
  bool FirstPage(bool immediate) override;
  bool LastPage() override;
  void LinkNavigationButton(NavigationKind kind, CGUIObject* button) override;
  void NotifyAtFirst() override;

  void FocusCurrentPage();
  void SavePosition();
  void RestorePosition();
  void Relayout(bool keepOffset);
  bool UpdateCurrentPage();
  void PublishPosition();
  // The position tag's value onto the scroll bar of the axis; true when it moved.
  bool ApplyPositionTag();
  // The position tag's change: applied at once, and followed every 500 ms
  // while the view cannot take it yet (moving) or snaps without a scroll bar.
  bool OnPositionTagChanged(const DataModel::DataAbs* data);
  void StopPositionFollower() { m_follower.Stop(); }
  void RestartPositionFollower() { m_follower.Restart(); }
  bool IsFollowingPositionTag() const { return m_follower.IsFollowing(); }
  // A swipe of the touch layer (1 content up, 2 right, 3 down, 4 left):
  // swipe mode turns a page; other modes leave it to what lies beneath.
  bool OnSwipe(int kind, int32_t distance = 0) override;

  // A release of one of the view's scroll bars at value.
  void OnScrollBarReleased(int value);
  // The bar of the view's axis, null without one.
  CGUIScrollBar* GetMainScrollBar() const { return m_vertical ? GetVerticalScrollBar() : GetHorizontalScrollBar(); }

  // A GUI request of kind `kScrollContent` or `kLayout` for a view (a); false
  // when it is gone.
  static bool HandleRequest(int kind, intptr_t view);
  static void SetPositionFlags(PositionFlags flags);
  static std::map<uint32_t, StoredPosition>& PositionStore();
  // The runtime's GUI request list runs the view's requests of kinds 5 and
  // 9 (its handlers installed); otherwise they run at once.
  static void SetRequestsHandled(bool on);

  uint8_t GetTouchMode() const { return m_touchMode; }
  bool IsVertical() const { return m_vertical; }
  uint16_t GetPageCount() const { return m_pageCount; }
  int32_t GetCurrentPage() const { return m_currentPage; }
  const std::vector<FilledPanel*>& GetPages() const { return m_pages; }
  const std::vector<uint16_t>& GetVisibleIndex() const { return m_visible; }
  bool IsAtFirst() const { return m_atFirst; }
  bool IsAtLast() const { return m_atLast; }
  bool HasFiller() const { return m_filler != nullptr; }
  eC_Value GetTotalExtent() const { return m_totalExtent; }
  Value* GetPositionTag() const { return m_positionTag; }
  Value* GetRangeTag() const { return m_rangeTag; }
  // The scroll position along the view's axis in whole pixels.
  int32_t GetAxisPosition() const;

 private:
  class SettleTimer : public CGUIAnimatable {
   public:
    explicit SettleTimer(ScrollableView& view) : m_view(view) {}
    void DoAnimate(const eC_Value&) override;

   private:
    ScrollableView& m_view;
  };
  struct PageEntry {
    FilledPanel* page;
    bool hidden;
  };

  bool ApplyPosition(int64_t value);
  void ReplaceScrollBars();
  void RebuildPages();
  void LayoutPages();
  void CreateFiller();
  void SetSnapTarget();
  void ConfigurePaging(bool enable);
  void ScrollToPage(uint16_t position, bool immediate);
  void ClearSnapTarget();
  void NotifyBoth(bool hide);
  void NotifyAtLast();
  void NotifyAtEnd(std::vector<CGUIObject*>& edge, std::vector<CGUIObject*>& step, bool& atEdge,
                   std::vector<CGUIObject*>& otherEdge, std::vector<CGUIObject*>& otherStep, bool& atOther);
  void SendBoundary();
  void EvaluatePageConditions(bool all, const DataModel::DataAbs* changed);
  void QueueRequest(int kind, uint8_t flag, bool keepOffset);
  eC_Value Extent(const CGUIObject& object) const;
  eC_Value ViewExtent() const { return m_vertical ? GetHeight() : GetWidth(); }
  bool SavesPositions() const;
  bool RestoresPositions() const;
  void ReleaseSpeed();
  CGUIObject* FillerObject() const;

  std::vector<CGUIObject*> m_next, m_previous, m_first, m_last;
  std::vector<FilledPanel*> m_pages;
  std::vector<uint16_t> m_visible;
  std::vector<PageEntry> m_entries;
  std::unique_ptr<CGUICompositeObject> m_fillerOwner;
  CGUICompositeObject* m_filler = nullptr;
  uint16_t m_fillerCount = 0;
  uint16_t m_pageCount = 0;
  uint8_t m_touchMode;
  uint8_t m_linkMode;
  bool m_vertical;
  bool m_showScrollBar;
  bool m_uniformPages = true;
  bool m_snapToPages;
  bool m_jumped = false;
  bool m_atFirst = false, m_atLast = false;
  bool m_animatedTurns;
  bool m_alwaysRemember;
  bool m_boundaryDirty = false;
  bool m_restoreRequested = false, m_restorePending = false;
  uint32_t m_background;
  int32_t m_currentPage = 0;
  uint32_t m_lastDragTime = 0;
  eC_Value m_totalExtent = 0;
  SettleTimer m_settle;
  PositionFollower m_follower;
  int32_t m_lastAnimated = -1;
  int32_t m_stableTicks = 3;
  int32_t m_lastPosition = -1;
  Value* m_rangeTag = nullptr;
  Value* m_positionTag = nullptr;
  int64_t m_published = -1;
  // The positions written since the current movement began.
  std::vector<int64_t> m_publishedWhileMoving;
  int64_t m_publishedRange = -1;
  bool m_hasPublished = false;
  bool m_keepOffsetRequested = false;
  bool m_laidOut = false;
  static bool s_requestsHandled;
};

}  // namespace Controls
}  // namespace KPN
