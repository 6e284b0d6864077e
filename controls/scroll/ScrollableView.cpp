/*
 * Lines up the visible pages along one axis and scrolls them by drag, swipe, scroll bar,
 * navigation button or position tag. After a movement the current page, the hiding of the
 * navigation buttons and the tag values are brought up to date. m_pages and m_entries share one
 * index over all pages, while m_visible lists the shown ones in order and m_currentPage is a
 * position in that list. The list must be rebuilt before pages are laid out or a position is
 * restored. Relayout and restore can wait for a queued request or the next draw.
 */
#include "controls/scroll/ScrollableView.h"

#include <algorithm>
#include <set>

#include "controls/scroll/ScrollTags.h"
#include "controls/scroll/ScrollableViewScrollBar.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "device/GuiRequestList.h"
#include "platform/guikit/CGUITimer.h"
#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"

namespace KPN {
namespace Controls {

namespace {

const uint32_t kSettleMs = 500;
const uint32_t kReleaseWindowMs = 100;
// Scroll values are 16.16 fixed point, as the one-pixel constant below shows, so this factor is
// 13107 / 65536, about 0.2.
const eC_Value kBounce = 0x3333;
const eC_Value kOnePixel = 0x10000;

// Queued requests carry a view's address as a plain number and can be handled after that view is
// destroyed. HandleRequest looks the address up here before it uses it, so each view must enter in
// its constructor and leave in its destructor.
std::set<ScrollableView*>& Live() {
  static std::set<ScrollableView*> live;
  return live;
}

ScrollableView::PositionFlags& PositionFlagsOf() {
  static ScrollableView::PositionFlags flags;
  return flags;
}

// Coordinates are signed: the stored value 0xFFF6 becomes -10 and not 65526.
int16_t I16(const uint8_t* bytes, std::size_t at) { return static_cast<int16_t>(DeSer::U16At(bytes, at)); }

CGUIRect Shrunk(const CGUIRect& r) {
  return CGUIRect(r.GetX1() + kOnePixel, r.GetY1() + kOnePixel, r.GetX2() - kOnePixel, r.GetY2() - kOnePixel);
}

// The comparisons are strict, so rectangles that merely share an edge do not intersect.
// IsComprehensive is asked first because Shrunk turns a rectangle thinner than two pixels inside
// out.
bool Intersects(const CGUIRect& a, const CGUIRect& b) {
  if (!a.IsComprehensive() || !b.IsComprehensive()) return false;
  return a.GetX1() < b.GetX2() && b.GetX1() < a.GetX2() && a.GetY1() < b.GetY2() && b.GetY1() < a.GetY2();
}

void SetHidden(std::vector<CGUIObject*>& buttons, bool hide) {
  for (CGUIObject* b : buttons) b->SetInvisible(hide);
}

}  // namespace

// The timer fires once per start. It stops itself first because UpdateCurrentPage returns early
// when there are no pages and would leave it running.
void ScrollableView::SettleTimer::DoAnimate(const eC_Value&) {
  StopAnimation();
  m_view.UpdateCurrentPage();
}

// The header gives left, top, right and bottom at offsets 14 to 20, so the size is a difference:
// left 10 and right 330 make a width of 320. The 16-bit word at offset 4 of the record packs the
// modes and switches, and the scroll axis in it also picks the kit's scroll directions.
ScrollableView::ScrollableView(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* header,
                               const uint8_t* record)
    : CGUITouchScrollView(parent, eC_FromInt(I16(header, 14)), eC_FromInt(I16(header, 16)),
                          eC_FromInt(I16(header, 18) - I16(header, 14)), eC_FromInt(I16(header, 20) - I16(header, 16)),
                          (DeSer::U16At(record, 4) & Vertical) != 0, (DeSer::U16At(record, 4) & Vertical) == 0, 0),
      Control(this, owner, true, false, false),
      ScrollGestureTarget(static_cast<const CGUIObject&>(*this)),
      m_touchMode(DeSer::U16At(record, 4) & TouchModeMask),
      m_linkMode((DeSer::U16At(record, 4) & LinkModeMask) >> 5),
      m_vertical((DeSer::U16At(record, 4) & Vertical) != 0),
      m_showScrollBar((DeSer::U16At(record, 4) & ShowScrollBar) != 0),
      m_snapToPages((DeSer::U16At(record, 4) & SnapToPages) != 0),
      m_animatedTurns((DeSer::U16At(record, 4) & AnimatedTurns) != 0),
      m_alwaysRemember((DeSer::U16At(record, 4) & AlwaysRemember) != 0),
      m_background(DeSer::U32At(record, 0)),
      m_settle(*this),
      m_follower([this] { return IsAnimating(); }, [this](int64_t position) { ApplyPosition(position); },
                 [this] {
                   // Compared with the last published value, so that a tick does not scroll the
                   // view to a position it wrote itself.
                   if (m_positionTag && m_positionTag->AsInt64() != m_published) ApplyPositionTag();
                 }) {
  SetTypeId(kTypeId);
  SetIndex(static_cast<int32_t>(DeSer::U32At(header, 8)));
  m_rangeTag = FindScrollTag(DeSer::U32At(record, 8));
  m_positionTag = FindScrollTag(DeSer::U32At(record, 12));
  SubscribeTag(m_positionTag);
  // Mode 1 follows the finger and may bounce, mode 2 turns pages by swipes. The kit's own
  // scrolling stays enabled in mode 1 alone, and DoDrag refuses drags in the other modes.
  if (m_touchMode == 1 || m_touchMode == 2) SetKineticScrolling(m_vertical, !m_vertical);
  if (m_touchMode == 1) SetBounceBackFactor(kBounce);
  if (m_touchMode != 1) SetScrollingEnabled(false);
  ReplaceScrollBars();
  SetScrollBarPolicies(2, 2);
  SetOnlyScrollToDirectChildren(true);
  ClearSnapTarget();
  SetClickThrough(false);
  SetHitTestable(true);
  Live().insert(this);
  // Takes the navigation buttons made before the view and tells them where it stands.
  ScrollableViewRegistry::Register(static_cast<uint32_t>(GetIndex()), *this);
}

ScrollableView::~ScrollableView() {
  // Leaves the live set before anything is torn down, so a request still in the queue finds no
  // view and is dropped.
  Live().erase(this);
  // A later registration must never reach this view.
  ScrollableViewRegistry::Unregister(*this);
  m_settle.StopAnimation();
  m_follower.Stop();
  StopAnimation();
  // The filler is taken out of the container before it is deleted; otherwise the container would
  // keep a pointer to a deleted child.
  if (m_filler) {
    if (GetContainer()) GetContainer()->RemoveObject(m_filler);
    delete m_filler;
    m_filler = nullptr;
  }
  // Pages still in the container live on until the base class is destroyed, after this class's
  // members are gone, so they must let go of their host here.
  for (FilledPanel* page : m_pages) page->SetPageHost(nullptr);
  // Pages left out of the layout are no children of the kit container.
  for (const PageEntry& entry : m_entries)
    if (!GetContainer() || entry.page->GetParent() != GetContainer()) delete entry.page;
  UnsubscribeTag(m_positionTag);
}

void ScrollableView::ReplaceScrollBars() {
  for (const bool vertical : {false, true}) {
    CGUIScrollBar* old = vertical ? GetVerticalScrollBar() : GetHorizontalScrollBar();
    if (!old) continue;
    auto* bar = new ScrollableViewScrollBar(*old, *this);
    // The kit view takes over the new bar only when the replacement succeeds; a refused bar still
    // belongs to this method.
    if (!ReplaceScrollBar(vertical, bar)) {
      delete bar;
      continue;
    }
    bar->SetHitTestable(true);
    // Swipe mode turns pages only by swipes: its bars just show where it is.
    if (m_touchMode == 2) {
      bar->SetDisabled(true);
      bar->SetHitTestable(false);
      bar->SetAlpha(166);
    }
  }
}

void ScrollableView::OnScrollBarReleased(int value) {
  if (value != m_lastPosition) {
    UpdateCurrentPage();
    if (m_touchMode == 0 || !m_snapToPages) SetSnapTarget();
  }
  // The PLC learns where the bar left the view.
  PublishPosition();
}

void ScrollableView::SetPositionFlags(PositionFlags flags) { PositionFlagsOf() = std::move(flags); }

// The store is static and keyed by the object index, so a saved position outlives its view and is
// found by a later view with the same index.
std::map<uint32_t, ScrollableView::StoredPosition>& ScrollableView::PositionStore() {
  static std::map<uint32_t, StoredPosition> store;
  return store;
}

// The record's own switch wins over the shared flags, and a flag function that was not set counts
// as no.
bool ScrollableView::SavesPositions() const {
  return m_alwaysRemember || (PositionFlagsOf().save && PositionFlagsOf().save());
}

bool ScrollableView::RestoresPositions() const {
  return m_alwaysRemember || (PositionFlagsOf().restore && PositionFlagsOf().restore());
}

void ScrollableView::LinkNavigationButton(NavigationKind kind, CGUIObject* button) {
  switch (kind) {
    case kNext: m_next.push_back(button); break;
    case kPrevious: m_previous.push_back(button); break;
    case kFirst: m_first.push_back(button); break;
    case kLast: m_last.push_back(button); break;
  }
}

bool ScrollableView::HandleRequest(int kind, intptr_t view) {
  ScrollableView* v = reinterpret_cast<ScrollableView*>(view);
  if (!Live().count(v)) return false;
  if (kind == KPN::Utility::GuiRequestList::kScrollContent) {
    v->UpdateCurrentPage();
    // The restore itself is left to the next DoDraw, which InvalidateArea asks for.
    if (v->m_restoreRequested) {
      v->m_restorePending = true;
      v->InvalidateArea();
    }
  } else if (kind == KPN::Utility::GuiRequestList::kLayout) {
    v->Relayout(v->m_keepOffsetRequested);
  }
  return true;
}

void ScrollableView::QueueRequest(int kind, uint8_t flag, bool keepOffset) {
  // The wish to keep the offset is remembered in the view because the request does not carry it.
  // If several layout requests gather, one that asks for it is enough; Relayout clears the wish
  // again.
  if (kind == KPN::Utility::GuiRequestList::kLayout) m_keepOffsetRequested = m_keepOffsetRequested || keepOffset;
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* environment = runner ? runner->GetRuntimeEnvironment() : nullptr;
  KPN::Utility::GuiRequestList* requests = environment ? environment->GetGuiRequestList() : nullptr;
  // Without a request list, or while nobody handles it, the request is carried out at once.
  // Callers must therefore expect the pages to be laid out anew before this method returns.
  if (requests && s_requestsHandled) {
    requests->Add(kind, flag, reinterpret_cast<intptr_t>(this), 0);
    return;
  }
  HandleRequest(kind, reinterpret_cast<intptr_t>(this));
}

bool ScrollableView::s_requestsHandled = false;

void ScrollableView::SetRequestsHandled(bool on) { s_requestsHandled = on; }

eC_Value ScrollableView::Extent(const CGUIObject& object) const {
  return m_vertical ? object.GetHeight() : object.GetWidth();
}

int32_t ScrollableView::GetAxisPosition() const { return eC_ToInt(m_vertical ? GetScrollPosY() : GetScrollPosX()); }

CGUIObject* ScrollableView::FillerObject() const { return m_filler; }

bool ScrollableView::AddObject(CGUIObject* object) {
  ScreenObject* screenObject = ScreenObjectOf(object);
  FilledPanel* page =
      screenObject && screenObject->GetTypeId() == FilledPanel::kTypeId ? dynamic_cast<FilledPanel*>(object) : nullptr;
  // Both lists grow together, so one index addresses a page in either of them. A new page counts
  // as visible until its conditions are evaluated; it gets its place in the row when the pages are
  // next rebuilt.
  if (page) {
    m_entries.push_back(PageEntry{page, false});
    page->SetPageHost(this);
    m_pages.push_back(page);
    ++m_pageCount;
    m_visible.push_back(static_cast<uint16_t>(m_pages.size() - 1));
  }
  return CGUITouchScrollView::AddObject(object);
}

// Derives the visible list from the hidden marks. With three pages and the middle one hidden,
// m_visible becomes 0, 2 and the count 2. The layout needs this list, and the filler needs both
// the total extent and the uniformity found by the layout, so the order of the steps matters.
void ScrollableView::RebuildPages() {
  m_visible.clear();
  m_pageCount = 0;
  m_totalExtent = 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].hidden) continue;
    m_visible.push_back(static_cast<uint16_t>(i));
    ++m_pageCount;
    m_totalExtent += Extent(*m_entries[i].page);
  }
  // Touches pass through only when the view shows nothing of its own: no visible page and a
  // background whose alpha byte is zero.
  SetClickThrough(m_pageCount == 0 && (m_background & 0xFF000000u) == 0);
  LayoutPages();
  CreateFiller();
  // No scroll position is -1, so the next UpdateCurrentPage cannot take the early way out and must
  // look at the new layout.
  m_lastPosition = -1;
  m_laidOut = true;
}

void ScrollableView::LayoutPages() {
  CGUICompositeObject* container = GetContainer();
  if (!container) return;
  // Pages are placed from the content's start; other content stays.
  ScrollTo(0, 0, false);
  // Every page is taken out, and only the visible ones come back below. A hidden page then has no
  // parent and is owned by this view, which is why the destructor deletes it.
  for (const PageEntry& entry : m_entries)
    if (entry.page->GetParent() == container) container->RemoveObject(entry.page);
  if (m_filler) {
    container->RemoveObject(m_filler);
    delete m_filler;
    m_filler = nullptr;
    m_fillerCount = 0;
  }
  m_uniformPages = true;
  eC_Value offset = 0;
  const eC_Value firstWidth = m_visible.empty() ? 0 : m_pages[m_visible.front()]->GetWidth();
  for (uint16_t index : m_visible) {
    FilledPanel* page = m_pages[index];
    if (m_vertical)
      page->SetRelXYPos(0, offset);
    else
      page->SetRelXYPos(offset, 0);
    page->SetDisabled(false);
    page->SetFocussable(true);
    if (page->GetWidth() != firstWidth) m_uniformPages = false;
    container->AddObject(page);
    offset += Extent(*page);
  }
  // The base version is called by name because the override also resets the policies and the snap
  // target.
  CGUITouchScrollView::UpdateScrollBars();
}

// Adds empty room after the last page, so that this page too can be scrolled to the view's start.
// In a vertical view of 600 pixels with three pages of 400, the filler is 600 - 400 = 200 high.
// The content grows from 1200 to 1400, and the furthest scroll position becomes 800, exactly where
// the third page begins. A page at least as long as the view needs no filler.
void ScrollableView::CreateFiller() {
  if (!m_snapToPages || !m_uniformPages || m_pageCount == 0 || !GetContainer()) return;
  // Measured on the last visible page (hidden pages are not laid out).
  const FilledPanel* reference = m_pages[m_visible.back()];
  eC_Value w = GetWidth(), h = GetHeight();
  if (m_vertical)
    h = std::max<eC_Value>(0, GetHeight() - reference->GetHeight());
  else
    w = std::max<eC_Value>(0, GetWidth() - reference->GetWidth());
  if (w == 0 || h == 0) return;
  auto* filler =
      new CGUICompositeObject(nullptr, m_vertical ? 0 : m_totalExtent, m_vertical ? m_totalExtent : 0, w, h, 0);
  // The filler must neither take the focus nor catch touches, since it is just space.
  filler->SetDisabled(true);
  filler->SetFocussable(false);
  filler->SetClickThrough(true);
  GetContainer()->AddObject(filler);
  m_filler = filler;
  m_fillerCount = 1;
  CGUITouchScrollView::UpdateScrollBars();
}

void ScrollableView::ClearSnapTarget() {
  SetTargetDirection(0);
  SetTargetPositionCenter(0);
}

void ScrollableView::UpdateScrollBars() {
  SetScrollBarPolicies(m_showScrollBar && m_vertical ? 0 : 2, m_showScrollBar && !m_vertical ? 0 : 2);
  // The target is cleared first because ConfigurePaging sets it again only for a view that snaps.
  // With no pages, or with pages of differing width, it stays cleared.
  ClearSnapTarget();
  if (m_pageCount > 0 && m_uniformPages) ConfigurePaging(true);
  CGUITouchScrollView::UpdateScrollBars();
}

// A single page has nothing to snap to. The target centre is half a page from the view's start:
// with pages of 400 pixels it lies at 200, which is the middle of a page aligned with that start.
void ScrollableView::SetSnapTarget() {
  if (m_pageCount <= 1) return;
  SetTargetDirection(m_vertical ? 2 : 1);
  // Measured on the first visible page.
  SetTargetPositionCenter(Extent(*m_pages[m_visible.front()]) / 2);
}

// Touch mode 0 switches kinetic scrolling off whatever is asked. A snapping view called with
// enable false matches no branch and keeps its settings.
void ScrollableView::ConfigurePaging(bool enable) {
  if (m_touchMode == 0) {
    ClearSnapTarget();
    SetKineticScrolling(false, false);
  } else if (enable && m_snapToPages) {
    SetKineticScrolling(m_vertical, !m_vertical);
    SetSnapTarget();
  } else if (!m_snapToPages) {
    SetKineticScrolling(m_vertical, !m_vertical);
    ClearSnapTarget();
  }
}

bool ScrollableView::UpdateCurrentPage() {
  if (m_pageCount == 0) return false;
  m_settle.StopAnimation();
  const int32_t position = GetAxisPosition();
  // The result tells whether the position changed, not whether the page did. Code that needs a
  // fresh look at an unchanged position sets m_lastPosition to -1 beforehand.
  if (position == m_lastPosition) return false;
  m_lastPosition = position;
  const CGUIRect viewport(0, 0, GetWidth(), GetHeight());
  CGUICompositeObject* container = GetContainer();
  m_currentPage = 0;
  if (container) {
    const unsigned count = container->GetNumberOfChildren();
    int32_t found = -1, visibleIndex = 0;
    for (unsigned i = 0; i < count && found < 0; ++i) {
      CGUIObject* child = container->GetChild(i);
      if (child == m_filler) continue;
      const CGUIRect r = child->GetRelRect();
      // Child rectangles are relative to the container; adding the container's own position brings
      // them into the view's coordinates, where the viewport starts at 0.
      const CGUIRect moved(r.GetX1() + container->GetRelXPos(), r.GetY1() + container->GetRelYPos(),
                           r.GetX2() + container->GetRelXPos(), r.GetY2() + container->GetRelYPos());
      // The first child still showing more than a one-pixel rim is the current one. A page that
      // ends 1 pixel inside the view shrinks to an end of 0, fails the strict comparison with the
      // viewport's start, and leaves the place to the next page.
      if (Intersects(Shrunk(moved), viewport)) found = visibleIndex;
      ++visibleIndex;
    }
    if (found >= 0) m_currentPage = std::min<int32_t>(found, m_pageCount - 1);
  }
  // The scroll bars are not refreshed here; the next DoDraw does it once, however many updates
  // came before.
  m_boundaryDirty = true;
  SendBoundary();
  return true;
}

// The one-page case must be tested before the first-page case. Page 0 is then also the last, and
// NotifyAtFirst could show the forward buttons again although they lead nowhere.
void ScrollableView::SendBoundary() {
  if (IsInvisible() || m_pageCount == 1)
    NotifyBoth(true);
  else if (m_currentPage == 0)
    NotifyAtFirst();
  else if (m_currentPage == m_pageCount - 1)
    NotifyAtLast();
  else
    NotifyBoth(false);
}

// Only link mode 2 lets the view hide and show its buttons. The two flags record what is hidden at
// each end, so NotifyAtEnd knows whether there is something to show again.
void ScrollableView::NotifyBoth(bool hide) {
  if (m_linkMode != 2) return;
  m_atFirst = m_atLast = hide;
  SetHidden(m_first, hide);
  SetHidden(m_previous, hide);
  SetHidden(m_last, hide);
  SetHidden(m_next, hide);
}

void ScrollableView::NotifyAtFirst() { NotifyAtEnd(m_first, m_previous, m_atFirst, m_last, m_next, m_atLast); }

void ScrollableView::NotifyAtLast() { NotifyAtEnd(m_last, m_next, m_atLast, m_first, m_previous, m_atFirst); }

void ScrollableView::NotifyAtEnd(std::vector<CGUIObject*>& edge, std::vector<CGUIObject*>& step, bool& atEdge,
                                 std::vector<CGUIObject*>& otherEdge, std::vector<CGUIObject*>& otherStep,
                                 bool& atOther) {
  if (m_linkMode != 2) return;
  // The buttons towards this end hide; those towards the other end show again.
  SetHidden(edge, true);
  SetHidden(step, true);
  atEdge = true;
  // The other end is touched only if it was hidden. Going from the last page straight to the first
  // shows the last and next buttons once; a repeated call at the first page finds the flag cleared
  // and leaves them alone.
  if (atOther) {
    SetHidden(otherEdge, false);
    SetHidden(otherStep, false);
    atOther = false;
  }
}

// The position counts visible pages and is no index into m_pages. The snap target set here serves
// the scroll below; a view in touch mode 0 or without snapping loses it again at the end.
void ScrollableView::ScrollToPage(uint16_t position, bool immediate) {
  if (position >= m_visible.size()) return;
  if (m_touchMode == 0 || !m_snapToPages)
    SetSnapTarget();
  else
    ConfigurePaging(true);
  FilledPanel* page = m_pages[m_visible[position]];
  if (!immediate && m_animatedTurns && m_snapToPages) {
    ScrollToObject(page, true);
  } else {
    ScrollToObject(page, false);
    // DoDraw sees this mark and works out the current page from the position the jump has reached.
    m_jumped = true;
  }
  if (m_touchMode == 0) {
    ClearSnapTarget();
    SetKineticScrolling(false, false);
  } else if (!m_snapToPages) {
    SetKineticScrolling(m_vertical, !m_vertical);
    ClearSnapTarget();
  }
}

bool ScrollableView::NextPage() {
  // The follower is stopped first, so that a position kept for the PLC does not pull the view back
  // after the operator has turned the page.
  StopPositionFollower();
  if (m_pageCount == 0 || static_cast<uint32_t>(m_currentPage + 1) >= m_pageCount) return false;
  const int32_t next = m_currentPage + 1;
  ScrollToPage(static_cast<uint16_t>(next), false);
  // Set at once instead of being read from the scroll position, since an animated turn has only
  // begun. A second press during the turn then counts on from the new page.
  m_currentPage = next;
  SendBoundary();
  PublishPosition();
  return true;
}

bool ScrollableView::PreviousPage() {
  StopPositionFollower();
  if (m_pageCount == 0) return false;
  const int32_t current = std::min<int32_t>(m_currentPage, m_pageCount - 1);
  const FilledPanel* page = m_pages[m_visible[current]];
  const eC_Value start = m_vertical ? page->GetRelYPos() : page->GetRelXPos();
  if (start < 0) {
    // Scrolled past the page's start: back to it first.
    ScrollToPage(static_cast<uint16_t>(current), false);
    m_currentPage = current;
  } else {
    if (current == 0) return false;
    ScrollToPage(static_cast<uint16_t>(current - 1), false);
    m_currentPage = current - 1;
  }
  SendBoundary();
  PublishPosition();
  return true;
}

// Takes an index over all pages and turns it into a position among the visible ones. With page 1
// of 0, 1, 2 hidden, page 2 is found at position 1, while a call for page 1 fails without
// scrolling.
bool ScrollableView::GoToPage(uint16_t page) {
  StopPositionFollower();
  if (m_pageCount == 0) return false;
  const auto it = std::find(m_visible.begin(), m_visible.end(), page);
  if (it == m_visible.end()) return false;
  const int32_t position = static_cast<int32_t>(it - m_visible.begin());
  ScrollToPage(static_cast<uint16_t>(position), false);
  m_currentPage = position;
  SendBoundary();
  PublishPosition();
  return true;
}

bool ScrollableView::FirstPage(bool immediate) {
  StopPositionFollower();
  if (m_pageCount == 0) return false;
  ScrollToPage(0, immediate);
  NotifyAtFirst();
  m_currentPage = 0;
  PublishPosition();
  return true;
}

bool ScrollableView::LastPage() {
  StopPositionFollower();
  if (m_pageCount == 0) return false;
  ScrollToPage(static_cast<uint16_t>(m_pageCount - 1), false);
  NotifyAtLast();
  m_currentPage = m_pageCount - 1;
  PublishPosition();
  return true;
}

bool ScrollableView::OnSwipe(int kind, int32_t) {
  // Only the swipe mode pages by swipes; there every swipe is taken.
  if (m_touchMode != 2) return false;
  // Content that moves up uncovers what lies below it, hence the next page. Swipes across the axis
  // and swipes beyond the last page turn nothing but are still reported as taken.
  if (m_vertical && kind == ContentUp) NextPage();
  if (m_vertical && kind == ContentDown) PreviousPage();
  if (!m_vertical && kind == ContentLeft) NextPage();
  if (!m_vertical && kind == ContentRight) PreviousPage();
  return true;
}

// Decides whether the content glides on after the finger lifts. With the last drag at 1000 ms, a
// release at 1080 doubles the speed, while one at 1150 counts as a finger that had come to rest
// and sets it to zero.
void ScrollableView::ReleaseSpeed() {
  const uint32_t now = CGUITimer::Instance().GetTime();
  if (now - m_lastDragTime > kReleaseWindowMs)
    SetKineticSpeed(0, 0);
  else
    SetKineticSpeed(GetKineticSpeedX() * 2, GetKineticSpeedY() * 2);
}

eC_Bool ScrollableView::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  // Refused in swipe mode, where pages turn through OnSwipe and not through the kit's press and
  // drag handling.
  if (m_touchMode == 2) return false;
  return CGUITouchScrollView::DoButtonDown(x, y);
}

eC_Bool ScrollableView::DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) {
  if (m_touchMode != 1) return false;
  m_settle.StartAnimation(kSettleMs);
  if (GetScrollingInertia() < 5.0f && GetScrollingInertia() > -5.0f) SetScrollingInertia(2.0f);
  m_lastDragTime = CGUITimer::Instance().GetTime();
  m_stableTicks = 3;
  ConfigurePaging(m_snapToPages);
  UpdateCurrentPage();
  return CGUITouchScrollView::DoDrag(m_vertical ? 0 : dx, m_vertical ? dy : 0, x, y);
}

eC_Bool ScrollableView::DoDragEnd(const eC_Value& x, const eC_Value& y) {
  if (m_touchMode != 1) return false;
  ConfigurePaging(m_snapToPages);
  // The speed is adjusted before the base class ends the drag, so that the base class finds the
  // new value.
  ReleaseSpeed();
  return CGUITouchScrollView::DoDragEnd(x, y);
}

eC_Bool ScrollableView::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  if (m_touchMode == 2) return false;
  return CGUITouchScrollView::DoButtonUp(x, y);
}

eC_Bool ScrollableView::DoClick(const eC_Value& x, const eC_Value& y) {
  ClearSnapTarget();
  UpdateCurrentPage();
  return CGUITouchScrollView::DoClick(x, y);
}

// Publishes the position on each tick and ends the movement when the kit does, or earlier when the
// content no longer moves. With the counter at 3, a first tick at position 120 stores it, and
// three more ticks at 120 count down to 0 and stop the animation.
void ScrollableView::DoAnimate(const eC_Value& times) {
  m_settle.StopAnimation();
  CGUITouchScrollView::DoAnimate(times);
  PublishPosition();
  const int32_t v = GetAxisPosition();
  bool ended = !IsAnimating();
  if (!ended) {
    if (v != m_lastAnimated)
      m_lastAnimated = v;
    else if (--m_stableTicks <= 0)
      ended = true;
  }
  if (!ended) return;
  // Stopped before UpdateCurrentPage, so that the view already counts as resting when the page is
  // determined.
  StopAnimation();
  m_publishedWhileMoving.clear();
  m_lastAnimated = -1;
  UpdateCurrentPage();
  m_stableTicks = 3;
  // A page turn in touch mode 0 must not leave snapping or kinetic scrolling behind.
  if (m_touchMode == 0) {
    ClearSnapTarget();
    SetKineticScrolling(false, false);
  }
}

void ScrollableView::SnapToNearest() {
  if (!m_snapToPages) return;
  if (CGUIObject* target = GetSnapTarget()) ScrollToObject(target, true);
  UpdateCurrentPage();
}

void ScrollableView::OnPageConditionChanged(const DataModel::DataAbs* data) { EvaluatePageConditions(false, data); }

void ScrollableView::EvaluatePageConditions(bool all, const DataModel::DataAbs* changed) {
  bool any = false;
  for (PageEntry& entry : m_entries) {
    const bool concerned =
        (all && entry.page->HasVisibilityConditions()) || (changed && entry.page->VisibilityConditionConcerns(changed));
    if (!concerned) continue;
    entry.hidden = entry.page->VisibilityConditionHolds();
    any = true;
  }
  // One request covers all pages evaluated in this pass. It is made even when no page changed its
  // state, and a full evaluation also asks to keep the offset.
  if (any) QueueRequest(KPN::Utility::GuiRequestList::kLayout, 0, all);
}

void ScrollableView::Relayout(bool keepOffset) {
  m_keepOffsetRequested = false;
  const bool keep = keepOffset || m_touchMode != 0;
  FilledPanel* anchor = nullptr;
  eC_Value offset = 0;
  if (keep && m_pageCount > 0) {
    const int32_t current = std::min<int32_t>(m_currentPage, m_pageCount - 1);
    anchor = m_pages[m_visible[current]];
    const eC_Value start = (m_vertical ? anchor->GetRelYPos() : anchor->GetRelXPos());
    offset = -start;  // how far the view's start lies inside the page
  }
  // The content is laid out from its start; without an anchor page the
  // view stays at the same scroll position.
  const eC_Value previousX = GetScrollPosX(), previousY = GetScrollPosY();
  RebuildPages();
  SetScrollBarPolicies(m_showScrollBar && m_vertical ? 0 : 2, m_showScrollBar && !m_vertical ? 0 : 2);
  ClearSnapTarget();
  if (m_pageCount > 0 && m_uniformPages) ConfigurePaging(true);
  if (!anchor) ScrollTo(previousX, previousY, false);
  // An anchor page that has just been hidden was taken out of the container and has no place to
  // return to. The view then stays at the start, where the layout put it.
  if (anchor && anchor->GetParent() == GetContainer()) {
    const eC_Value target = (m_vertical ? anchor->GetRelYPos() : anchor->GetRelXPos()) + offset;
    ScrollTo(m_vertical ? 0 : eC_FromInt(eC_ToInt(target)), m_vertical ? eC_FromInt(eC_ToInt(target)) : 0, false);
  }
  UpdateCurrentPage();
  PublishPosition();
  InvalidateArea();
}

bool ScrollableView::ApplyPositionTag() {
  if (!m_positionTag) return false;
  return ApplyPosition(m_positionTag->AsInt64());
}

bool ScrollableView::ApplyPosition(int64_t value) {
  // The view now stands where the tag says: the value counts as published,
  // so that it is not applied again against a later drag.
  m_published = value;
  if (value == GetAxisPosition()) return false;
  // The tag holds 64 bits, but the whole part of a signed 16.16 value ends at 32767. A tag value
  // of 40000 becomes 32767 and -5 becomes 0, so the conversion cannot overflow.
  const eC_Value at = eC_FromInt(static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(value, 0x7FFF))));
  ScrollTo(m_vertical ? 0 : at, m_vertical ? at : 0, false);
  UpdateCurrentPage();
  // Where the view had to stop short of the value, the PLC learns where it is.
  PublishPosition();
  return true;
}

bool ScrollableView::OnPositionTagChanged(const DataModel::DataAbs* data) {
  if (!m_positionTag || !Concerns(m_positionTag, data)) return false;
  // Our own published positions come back here.
  if (m_positionTag->AsInt64() == m_published) return false;
  const int64_t value = m_positionTag->AsInt64();
  // Never against a movement: the follower applies it once the view rests.
  // What the view itself wrote during the movement may come back late.
  if (IsAnimating()) {
    // If the view has published 100, 140 and 180 while moving, the echo of 140 arrives when
    // m_published is already 180. The list shows that it is the view's own value, so it is not
    // kept as a wish of the PLC.
    if (std::find(m_publishedWhileMoving.begin(), m_publishedWhileMoving.end(), value) == m_publishedWhileMoving.end())
      m_follower.Hold(value);
    return false;
  }
  m_follower.Stop();
  m_publishedWhileMoving.clear();
  if (m_snapToPages && !m_showScrollBar) m_follower.Restart();
  return ApplyPositionTag();
}

void ScrollableView::OnTagChanged(DataModel::DataAbs* data) {
  Control::OnTagChanged(data);
  OnPositionTagChanged(data);
}

void ScrollableView::PublishPosition() {
  if (!m_rangeTag || !m_positionTag) return;
  const eC_Value filler = m_filler ? Extent(*m_filler) : 0;
  // The range is the furthest scroll position in whole pixels; the shift drops the fraction.
  // Content of 1200 in a view of 600 with a filler of 200 gives 800. Both tags must exist,
  // otherwise neither is written.
  const int64_t range = static_cast<int64_t>(m_totalExtent - ViewExtent() + filler) >> 16;
  const int64_t position = GetAxisPosition();
  // Written whenever they differ from what this view wrote last, so that the
  // PLC learns them also when the tag happens to hold them already.
  if (!m_hasPublished || position != m_published) WriteScrollTag(m_positionTag, position, true);
  if (!m_hasPublished || range != m_publishedRange) WriteScrollTag(m_rangeTag, range, true);
  m_published = position;
  m_publishedRange = range;
  m_hasPublished = true;
  if (IsAnimating()) {
    // A long movement must not let the list grow without end, so beyond 256 entries the oldest
    // gives way.
    if (m_publishedWhileMoving.size() >= 256) m_publishedWhileMoving.erase(m_publishedWhileMoving.begin());
    m_publishedWhileMoving.push_back(position);
  }
}

void ScrollableView::SavePosition() {
  if (!SavesPositions()) return;
  CGUICompositeObject* container = GetContainer();
  const CGUIRect viewport(0, 0, GetWidth(), GetHeight());
  int32_t found = -1;
  if (container) {
    int32_t position = 0;
    for (unsigned i = 0; i < container->GetNumberOfChildren() && found < 0; ++i) {
      CGUIObject* child = container->GetChild(i);
      if (child == m_filler) continue;
      if (Intersects(Shrunk(child->GetRelRect()), viewport)) found = position;
      ++position;
    }
  }
  // When no page is found, the start is stored, so that an older entry does not survive.
  StoredPosition stored{0, 0};
  if (found >= 0) {
    // Kept as a position among the visible pages, as the restore reads it.
    stored.page = static_cast<uint16_t>(found);
    stored.position = m_currentPage < m_pageCount ? GetAxisPosition() : 0;
  }
  PositionStore()[static_cast<uint32_t>(GetIndex())] = stored;
}

void ScrollableView::RestorePosition() {
  const uint32_t index = static_cast<uint32_t>(GetIndex());
  if (!RestoresPositions()) {
    FirstPage(true);
    // The entry is reset as well, so a position saved earlier does not come back if restoring is
    // switched on later.
    PositionStore()[index] = StoredPosition{0, 0};
    return;
  }
  const auto it = PositionStore().find(index);
  if (it == PositionStore().end()) {
    m_currentPage = 0;
    return;
  }
  const StoredPosition stored = it->second;
  const eC_Value at = eC_FromInt(stored.position);
  ScrollTo(m_vertical ? 0 : at, m_vertical ? at : 0, false);
  // Fewer pages may be visible now than when the position was saved; a page number beyond the
  // count falls back to the first.
  m_currentPage = stored.page < m_pageCount ? stored.page : 0;
  m_lastPosition = -1;
}

void ScrollableView::FocusCurrentPage() {
  if (m_pageCount == 0) return;
  // The current page is limited again because pages may have been hidden since it was set.
  m_currentPage = std::min<int32_t>(m_currentPage, m_pageCount - 1);
  if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) runner->SetFocus(m_pages[m_visible[m_currentPage]]);
}

// Pages must be laid out before a position can be restored. The conditions may merely queue their
// relayout, so the scroll request is added after it, and a restore still wanted is repeated on
// drawing.
void ScrollableView::OnScreenActivated() {
  if (!m_laidOut) RebuildPages();
  ApplyVisibilityConditions(nullptr, true);
  EvaluatePageConditions(true, nullptr);
  RestorePosition();
  SendBoundary();
  PublishPosition();
  QueueRequest(KPN::Utility::GuiRequestList::kScrollContent, 1, false);
}

void ScrollableView::OnScreenLeft() {
  StopPositionFollower();
  SavePosition();
}

eC_Bool ScrollableView::DoDraw() {
  auto* screen = dynamic_cast<ScreenContainer*>(Control::GetOwner());
  ScreenContainerHostAbs* host = screen ? screen->GetHost() : nullptr;
  // When the host sees no need to draw, the method leaves before the flags below are touched, and
  // the pending work waits for a later draw.
  if (host && !host->NeedsDrawing(*this)) return false;
  const GUIColor_t colour = ApplyAlpha(m_background);
  if ((colour & 0xFF000000u) != 0) {
    const CGUIRect r = GetAbsRect();
    DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), colour);
  }
  // A restore goes before a jump and updates the page itself; a jump marked at the same time keeps
  // its flag until the next draw.
  if (m_restorePending) {
    m_restoreRequested = m_restorePending = false;
    RestorePosition();
    PublishPosition();
    UpdateCurrentPage();
  } else if (m_jumped) {
    UpdateCurrentPage();
    m_jumped = false;
  }
  // Tested last because the page updates above can set this flag, and the bars should be right in
  // the same draw.
  if (m_boundaryDirty) {
    CGUITouchScrollView::UpdateScrollBars();
    m_boundaryDirty = false;
  }
  return true;
}

}  // namespace Controls
}  // namespace KPN
