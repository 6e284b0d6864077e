/*
 * Passes the bar's value to its view on a click and on a button release, before the kit handles
 * the event and supplies the result.
 */
#include "controls/scroll/ScrollableViewScrollBar.h"

#include "controls/scroll/ScrollableView.h"

namespace KPN {
namespace Controls {

// Starts without a parent; the view is held by reference and must outlive the bar.
ScrollableViewScrollBar::ScrollableViewScrollBar(const CGUIScrollBar& replaced, ScrollableView& view)
    : CGUIScrollBar(nullptr, replaced.GetRelXPos(), replaced.GetRelYPos(), replaced.GetWidth(), replaced.GetHeight(),
                    replaced.IsVertical(), replaced.GetID()),
      m_view(view) {}

eC_Bool ScrollableViewScrollBar::DoClick(const eC_Value& x, const eC_Value& y) {
  m_view.OnScrollBarReleased(GetValue());
  return CGUIScrollBar::DoClick(x, y);
}

eC_Bool ScrollableViewScrollBar::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  m_view.OnScrollBarReleased(GetValue());
  return CGUIScrollBar::DoButtonUp(x, y);
}

}  // namespace Controls
}  // namespace KPN
