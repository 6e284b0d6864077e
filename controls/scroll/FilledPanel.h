// A rectangle filled with one colour that holds further screen items as its
// children (item `ItemType::Page`). Inside a scrollable view it is one of the
// view's pages: the view then decides by the panel's visibility conditions
// whether it is laid out, instead of the panel hiding itself.
#pragma once

#include <cstdint>

#include "controls/foundation/CompositeControl.h"

namespace KPN {
namespace Controls {

// What a page tells the scrollable view that manages it.
class PageHostAbs {
 public:
  virtual ~PageHostAbs() = default;
  // A tag that one of the page's visibility conditions watches changed.
  virtual void OnPageConditionChanged(const DataModel::DataAbs* data) = 0;
};

class FilledPanel : public CompositeControl {
 public:
  static constexpr uint16_t kTypeId = 1024;
  // header: the 104-byte control property record (rectangle at 14..21);
  // fillColour: ARGB, alpha 0 draws nothing.
  FilledPanel(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* header, uint32_t fillColour);
  ~FilledPanel() override;

  eC_Bool DoDraw() override;
  void OnTagChanged(DataModel::DataAbs* data) override;
  bool ApplyVisibilityConditions(const DataModel::DataAbs* data, bool forced) override;

  uint32_t GetFillColour() const { return m_fillColour; }
  // Set by the scrollable view that takes the panel as a page.
  void SetPageHost(PageHostAbs* host) { m_pageHost = host; }
  bool IsManagedPage() const { return m_pageHost != nullptr; }

 private:
  uint32_t m_fillColour;
  PageHostAbs* m_pageHost = nullptr;
};

}  // namespace Controls
}  // namespace KPN
