/*
 * Builds a three-level tree for an oversized screen: the screen holds the scroll view, the view
 * holds the content composite, and children added later are redirected into that content. Removal
 * and reordering follow a child to the level that holds it. The maker chooses this class for
 * screens without a parent that exceed a known display size and leaves the others to its base.
 */
#include "controls/scroll/ScrollableScreen.h"

#include <algorithm>

namespace KPN {
namespace Controls {

ScrollableScreen::ScrollableScreen(ProjectAbs* environment, ScreenContainerHostAbs* host, const CGUIRect& rect,
                                   uint16_t screenNumber, uint16_t kind, int displayWidth, int displayHeight)
    : Screen(nullptr, environment, host, rect, screenNumber, kind, nullptr) {
  const eC_Value displayW = eC_FromInt(displayWidth), displayH = eC_FromInt(displayHeight);
  const eC_Value w = std::min(rect.GetWidth(), displayW), h = std::min(rect.GetHeight(), displayH);
  m_view = new TouchScrollView(nullptr, this, CGUIRect(0, 0, w, h), false, true, Control::kNoTag, Control::kNoTag);
  m_content = new CGUICompositeObject(nullptr, rect.GetX1(), rect.GetY1(), rect.GetWidth(), rect.GetHeight(), 0);
  m_view->SetScrollingEnabled(true);
  m_view->SetScrollBarPolicies(2, 2);
  // Height is tested first, so a screen too large both ways scrolls vertically: 1000 x 700 on an
  // 800 x 600 display ends here.
  if (displayH < rect.GetHeight()) {
    m_view->SetDirection(TouchScrollView::DirectionVertical);
  } else if (displayW < rect.GetWidth()) {
    m_view->SetDirection(TouchScrollView::DirectionHorizontal);
  } else {
    m_view->SetDirection(TouchScrollView::DirectionNone);
    m_view->SetScrollingEnabled(false);
  }
  CGUICompositeObject::AddObject(m_view);
  m_view->AddObject(m_content);
}

ScrollableScreen::~ScrollableScreen() = default;

bool ScrollableScreen::AddObject(CGUIObject* object) {
  if (!m_content || object == m_view || object == m_content) return Screen::AddObject(object);
  const bool added = m_content->AddObject(object);
  m_view->UpdateScrollBars();
  return added;
}

bool ScrollableScreen::RemoveObject(CGUIObject* object) {
  // The content goes with the view, so both pointers are dropped together; children added
  // afterwards go to the screen itself.
  if (object == m_view) m_view = nullptr, m_content = nullptr;
  if (m_content && object != m_content && object->GetParent() == m_content) return m_content->RemoveObject(object);
  return Screen::RemoveObject(object);
}

void ScrollableScreen::BringToFront(CGUIObject* child) {
  if (child == m_view || !m_content || child->GetParent() != m_content) {
    Screen::BringToFront(child);
    return;
  }
  // Adding the child again puts it behind its siblings in the child list, which brings it to the
  // front.
  m_content->RemoveObject(child);
  m_content->AddObject(child);
}

std::unique_ptr<ScreenContainerBuildAbs> ScrollableScreenMaker::MakeScreen(CGUICompositeObject* owner,
                                                                           const CGUIRect& rect, uint16_t screenId,
                                                                           uint8_t kind, CGUICompositeObject* parent) {
  const bool larger = rect.GetWidth() > eC_FromInt(m_displayWidth) || rect.GetHeight() > eC_FromInt(m_displayHeight);
  // A display size of zero would make every real screen count as larger, so unset sizes are ruled
  // out separately.
  if (!larger || parent || m_displayWidth <= 0 || m_displayHeight <= 0)
    return ScreenContainerMaker::MakeScreen(owner, rect, screenId, kind, parent);
  return std::unique_ptr<ScreenContainerBuildAbs>(
      new ScrollableScreen(m_environment, m_host, rect, screenId, kind, m_displayWidth, m_displayHeight));
}

}  // namespace Controls
}  // namespace KPN
