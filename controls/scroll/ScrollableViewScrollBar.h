// The scroll bar a scrollable view puts in place of each of its kit view's
// bars: the operator moves the view by it, and its release lets the view
// take its new current page.
#pragma once

#include "render/ScreenObject.h"
#include "platform/guikit/CGUIScrollBar.h"

namespace KPN {
namespace Controls {

class ScrollableView;

class ScrollableViewScrollBar : public ScreenObject, public CGUIScrollBar {
 public:
  static constexpr uint16_t kTypeId = 9006;

  // Takes the place, object id and orientation of the bar it replaces.
  ScrollableViewScrollBar(const CGUIScrollBar& replaced, ScrollableView& view);

  // ScreenObject
  bool GetFlag() const override { return false; }
  uint16_t GetTypeId() const override { return kTypeId; }
  int32_t GetIndex() const override { return -1; }

  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;

 private:
  ScrollableView& m_view;
};

}  // namespace Controls
}  // namespace KPN
