// A project screen larger than the display: its controls live in a content
// composite inside a touch scroll view of at most the display's size, so
// the operator scrolls the screen by finger, vertically when the display is
// lower than the screen, else horizontally when it is narrower.
// ScrollableScreenMaker makes such screens where the display is too small.
#pragma once

#include <cstdint>

#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/scroll/TouchScrollView.h"

namespace KPN {
namespace Controls {

class ScrollableScreen : public Screen {
 public:
  // displayWidth, displayHeight: whole pixels.
  ScrollableScreen(ProjectAbs* environment, ScreenContainerHostAbs* host, const CGUIRect& rect, uint16_t screenNumber,
                   uint16_t kind, int displayWidth, int displayHeight);
  ~ScrollableScreen() override;

  // Children go into the content, the scroll view stays a direct child.
  bool AddObject(CGUIObject* object) override;
  bool RemoveObject(CGUIObject* object) override;
  void BringToFront(CGUIObject* child) override;

  // The view fills the display; the content keeps the record's offset.
  eC_Value GetHomeX() const override { return 0; }
  eC_Value GetHomeY() const override { return 0; }

  TouchScrollView* GetScrollView() const { return m_view; }
  CGUICompositeObject* GetContent() const { return m_content; }

 private:
  TouchScrollView* m_view = nullptr;
  CGUICompositeObject* m_content = nullptr;
};

class ScrollableScreenMaker : public ScreenContainerMaker {
 public:
  ScrollableScreenMaker(ProjectAbs* environment, ScreenContainerHostAbs* host, int displayWidth, int displayHeight)
      : ScreenContainerMaker(environment, host),
        m_environment(environment),
        m_host(host),
        m_displayWidth(displayWidth),
        m_displayHeight(displayHeight) {}
  std::unique_ptr<ScreenContainerBuildAbs> MakeScreen(CGUICompositeObject* owner, const CGUIRect& rect,
                                                      uint16_t screenId, uint8_t kind,
                                                      CGUICompositeObject* parent) override;
  void SetHost(ScreenContainerHostAbs* host) {
    m_host = host;
    ScreenContainerMaker::SetHost(host);
  }

 private:
  ProjectAbs* m_environment;
  ScreenContainerHostAbs* m_host;
  int m_displayWidth, m_displayHeight;
};

}  // namespace Controls
}  // namespace KPN
